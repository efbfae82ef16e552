/*
 * Carries tray updates from any thread onto the main thread and answers the tray's clicks.
 * PostingTraySink packs each update into a task posted to the application, and that task calls
 * rebuild_tray. A menu event is mapped to an action by tray_menu_action; opening is shared with a
 * click on the icon.
 */
#include "host/tray/tray_host.hpp"

#include "host/tray/tray_icons.hpp"
#include "host/tray/tray_menu.hpp"
#include "host/window/main_window.hpp"

namespace larkspire::host {

// The menu is set last, so its failure only costs a log line and never leaves the image or tooltip
// stale.
void rebuild_tray(platform::Tray& tray, const TrayUpdate& update, const LogLine& log) {
  tray.set_images(tray_images(update.state));
  // Only Attention passes true, so any other state clears the request.
  tray.set_needs_attention(update.state == TrayState::Attention);
  tray.set_tooltip(update.tooltip);
  if (auto menu = tray.set_menu(tray_menu_items(update.lines)); !menu) {
    log("tray menu not rebuilt: " + menu.error());
  }
}

PostingTraySink::PostingTraySink(platform::AppHandle app, std::shared_ptr<platform::Tray> tray,
                                 LogLine log)
    : app_(std::move(app)), tray_(std::move(tray)), log_(std::move(log)) {}

void PostingTraySink::update_tray(TrayState state, std::string tooltip,
                                  std::vector<std::string> lines) {
  // The task copies the tray pointer and the logger, and takes ownership of the texts. It keeps
  // working whatever happens to the sink or to the caller's strings.
  auto posted = app_->post_to_main_thread(
      [tray = tray_, log = log_, update = TrayUpdate{state, std::move(tooltip), std::move(lines)}] {
        rebuild_tray(*tray, update, log);
      });
  // Dropped: the next pass brings the next update.
  if (!posted) log_("could not update the tray: " + posted.error());
}

void on_tray_icon_activate(platform::Application& app, const LogLine& log) {
  // A failure to open is logged rather than passed up.
  if (auto opened = open_main_window(app); !opened) {
    log("could not reopen the window: " + opened.error());
  }
}

void on_tray_menu_event(platform::Application& app, std::string_view id, const LogLine& log,
                        const std::function<void()>& quit) {
  // Each of the four actions returns. Status items map to none and need nothing done.
  switch (tray_menu_action(id)) {
  case TrayMenuAction::open_window:
    on_tray_icon_activate(app, log);
    return;
  case TrayMenuAction::quit:
    quit();
    return;
  case TrayMenuAction::none:
    return;
  case TrayMenuAction::unknown_item:
    log("unknown tray item " + std::string{id});
    return;
  }
}

} // namespace larkspire::host
