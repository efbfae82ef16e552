/*
 * Creates the tray, then starts the watcher and watchdog threads, which report to the tray through
 * a sink that turns each update into a task on the main thread. A click on the icon or on the open
 * item reopens the main window, and the quit item ends the process at once without tearing
 * anything down. Setup returns only success or the error text of the tray or of a thread start.
 * The tray stays alive through the sink that both threads hold.
 */
#include "host/tray_setup.hpp"

#include "host/main_window.hpp"
#include "host/snapshot_status_source.hpp"
#include "host/tray_icons.hpp"
#include "host/tray_menu.hpp"
#include "host/tray_texts.hpp"
#include "host/watchdog.hpp"
#include "host/watcher.hpp"
#include "platform/clock.hpp"
#include "platform/log.hpp"
#include "platform/notifier.hpp"
#include "platform/sleeper.hpp"
#include "platform/tray.hpp"
#include "platform/worker_thread.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace larkspire::host {
namespace {

constexpr std::string_view tray_id = "larkspire";
constexpr std::string_view tray_title = "Larkspire";
constexpr std::string_view application_id = "com.larkspire.desktop";
constexpr std::string_view watcher_thread_name = "larkspire-endpoint-watch";
constexpr std::string_view watchdog_thread_name = "larkspire-watchdog";

// One tray update, moved into the posted task so that it stays valid after the worker's call has
// returned.
struct TrayUpdate {
  TrayState state;
  std::string tooltip;
  std::vector<std::string> lines;
};

// Main thread. Image and tooltip first; a menu that cannot be built leaves
// the previous one in place.
void rebuild_tray(platform::Tray& tray, const TrayUpdate& update) {
  tray.set_image(tray_image(update.state));
  tray.set_tooltip(update.tooltip);
  if (auto menu = tray.set_menu(tray_menu_items(update.lines)); !menu) {
    platform::log_line("tray menu not rebuilt: " + menu.error());
  }
}

// The workers' way to the tray: every update is a task on the main thread.
class PostingTraySink final : public TraySink {
public:
  PostingTraySink(platform::AppHandle app, std::shared_ptr<platform::Tray> tray)
      : app_(std::move(app)), tray_(std::move(tray)) {}

  void update_tray(TrayState state, std::string tooltip, std::vector<std::string> lines) override {
    // The tooltip and lines are moved into the task and the tray pointer is copied, so the task
    // owns everything it touches when the main thread runs it. A failed post is only logged, and
    // the tray keeps its old state until the next update.
    auto posted = app_->post_to_main_thread(
        [tray = tray_, update = TrayUpdate{state, std::move(tooltip), std::move(lines)}] {
          rebuild_tray(*tray, update);
        });
    if (!posted) platform::log_line("could not update the tray: " + posted.error());
  }

private:
  platform::AppHandle app_;
  std::shared_ptr<platform::Tray> tray_;
};

void reopen_window(platform::Application& app) {
  // A failed reopen is only logged, so a click never ends the program.
  if (auto opened = open_main_window(app); !opened) {
    platform::log_line("could not reopen the window: " + opened.error());
  }
}

// Ends the process at once with code 0: the detached workers may be inside a
// read, so nothing is torn down.
[[noreturn]] void quit_now() {
  // std::_Exit skips the stream flushing that exit would do, so buffered output on stderr is
  // flushed here first.
  std::fflush(stderr);
  std::_Exit(0);
}

void on_tray_menu_event(platform::Application& app, std::string_view id) {
  switch (tray_menu_action(id)) {
  case TrayMenuAction::open_window:
    reopen_window(app);
    return;
  case TrayMenuAction::quit:
    // quit_now does not return, so this case needs no return of its own.
    quit_now();
  // Status lines are disabled items, but a selection of one is still ignored without a log line.
  case TrayMenuAction::none:
    return;
  case TrayMenuAction::unknown_item:
    platform::log_line("unknown tray item " + std::string{id});
    return;
  }
}

std::expected<std::shared_ptr<platform::Tray>, std::string>
create_tray(const platform::AppHandle& app) {
  platform::TrayHandlers handlers{
      .on_activate = [app] { reopen_window(*app); },
      .on_menu_item = [app](std::string_view id) { on_tray_menu_event(*app, id); },
  };
  // The first image is the unreachable one, and it stays until the watcher's first update says
  // otherwise.
  const TrayImage& image = tray_image(TrayState::Unreachable);
  platform::TrayOptions options{
      .id = std::string{tray_id},
      .title = std::string{tray_title},
      .image = image,
      .tooltip = std::string{starting_tooltip},
      .menu = tray_menu_items({std::string{starting_line}}),
  };
  auto tray = platform::create_tray(std::move(options), std::move(handlers));
  if (!tray) return std::unexpected(tray.error());
  return std::shared_ptr<platform::Tray>{std::move(*tray)};
}

void log_text(std::string_view text) {
  platform::log_line(text);
}

} // namespace

std::expected<void, std::string> setup_tray_and_threads(platform::AppHandle app) {
  auto tray = create_tray(app);
  if (!tray) return std::unexpected(tray.error());

  const std::chrono::nanoseconds start = platform::make_monotonic_clock()->now();
  auto heartbeat = std::make_shared<Heartbeat>(0);
  auto sink = std::make_shared<PostingTraySink>(app, *tray);
  // Initialised here, on the main thread; only the watcher shows alerts.
  std::shared_ptr<platform::Notifier> notifier =
      platform::make_desktop_notifier(application_id, tray_title);

  // The [=] copies the shared sink, notifier and heartbeat into the detached thread, keeping them
  // alive after setup returns. The clock, sleeper and status source are made on the thread itself.
  auto watching = platform::start_detached_thread(watcher_thread_name, [=] {
    auto clock = platform::make_monotonic_clock();
    auto sleeper = platform::make_thread_sleeper();
    auto source = make_snapshot_status_source();
    Watcher watcher{{*clock, *source, *sink, *notifier, &log_text}, start, heartbeat};
    endpoint_watch_loop(watcher, *sleeper, [] { return true; });
  });
  if (!watching) return std::unexpected(watching.error());

  auto guarding = platform::start_detached_thread(watchdog_thread_name, [=] {
    auto clock = platform::make_monotonic_clock();
    auto sleeper = platform::make_thread_sleeper();
    Watchdog watchdog{*clock, start, heartbeat, *sink, &log_text};
    watchdog_loop(watchdog, *sleeper, [] { return true; });
  });
  if (!guarding) return std::unexpected(guarding.error());
  return {};
}

} // namespace larkspire::host
