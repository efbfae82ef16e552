/*
 * Creates the tray on the main thread, then starts a watcher thread and a watchdog thread. The two
 * threads share one start instant, one heartbeat and one sink that posts tray updates through the
 * application handle. The tray opens in the unreachable state with the starting tooltip and a
 * single status line, and keeps them until the watcher's first update replaces them. A failure of
 * the tray or of either thread start is returned as its error text, so the tray comes back only
 * when all three started.
 */
#include "host/tray/tray_setup.hpp"

#include "host/tray/tray_host.hpp"
#include "host/tray/tray_icons.hpp"
#include "host/tray/tray_menu.hpp"
#include "host/watching/snapshot_status_source.hpp"
#include "host/watching/tray_texts.hpp"
#include "host/watching/watchdog.hpp"
#include "host/watching/watcher.hpp"
#include "platform/clock.hpp"
#include "platform/log.hpp"
#include "platform/notifier.hpp"
#include "platform/sleeper.hpp"
#include "platform/tray.hpp"
#include "platform/worker_thread.hpp"

#include <memory>

namespace larkspire::host {
namespace {

constexpr std::string_view tray_id = "larkspire";
constexpr std::string_view tray_title = "Larkspire";
constexpr std::string_view application_id = "com.larkspire.desktop";
constexpr std::string_view watcher_thread_name = "larkspire-endpoint-watch";
constexpr std::string_view watchdog_thread_name = "larkspire-watchdog";

void log_text(std::string_view text) {
  platform::log_line(text);
}

std::expected<std::shared_ptr<platform::Tray>, std::string>
create_tray(const platform::AppHandle& app) {
  // Each handler holds its own copy of the shared application handle and reaches the application
  // through it.
  platform::TrayHandlers handlers{
      .on_activate = [app] { on_tray_icon_activate(*app, &log_text); },
      .on_menu_item =
          [app](std::string_view id) {
            // The application ends with code 0, as it does on a session's end.
            on_tray_menu_event(*app, id, &log_text, [&app] { app->exit(0); });
          },
  };
  platform::TrayOptions options{
      .id = std::string{tray_id},
      .title = std::string{tray_title},
      .images = tray_images(TrayState::Unreachable),
      .needs_attention = false,
      .tooltip = std::string{starting_tooltip},
      .menu = tray_menu_items({std::string{starting_line}}),
  };
  auto tray = platform::create_tray(std::move(options), std::move(handlers));
  if (!tray) return std::unexpected(tray.error());
  return std::shared_ptr<platform::Tray>{std::move(*tray)};
}

} // namespace

std::expected<std::shared_ptr<platform::Tray>, std::string>
setup_tray_and_threads(platform::AppHandle app, platform::NotifierIcon application_icon,
                       const std::shared_ptr<platform::PipeOpener>& pipes) {
  auto tray = create_tray(app);
  if (!tray) return std::unexpected(tray.error());

  // Both threads take this one instant, so the stamps the watcher writes and the watchdog reads
  // are measured from the same origin.
  const std::chrono::nanoseconds start = platform::make_monotonic_clock()->now();
  // Starts at 0, which is the stamp a pass taken at the start instant would write.
  auto heartbeat = std::make_shared<Heartbeat>(0);
  auto sink = std::make_shared<PostingTraySink>(std::move(app), *tray, &log_text);
  // Only the watcher hands it alerts; they are shown through the main loop.
  std::shared_ptr<platform::Notifier> notifier =
      platform::make_desktop_notifier(application_id, tray_title, application_icon);

  // The [=] copies the shared pointers for the sink, notifier, heartbeat and pipe opener into the
  // detached thread, which keeps them alive after this function returns. The clock, sleeper and
  // source are made on the thread and stay there, and the loop's condition is always true.
  auto watching = platform::start_detached_thread(watcher_thread_name, [=] {
    auto clock = platform::make_monotonic_clock();
    auto sleeper = platform::make_thread_sleeper();
    auto source = make_snapshot_status_source(pipes);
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
  return *tray;
}

} // namespace larkspire::host
