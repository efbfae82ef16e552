/*
 * Start-up rules. The app builder registers the plug-ins, then the command handler and the set-up
 * hook. Set-up opens the main window before the tray-and-threads step. The run-event rule decides
 * whether losing the last window ends the process.
 */
#include "host/startup/lifecycle.hpp"

#include "host/window/main_window.hpp"
#include "platform/log.hpp"

namespace larkspire::host {

platform::AppBuilder desktop_app_builder(platform::CommandHandler handler,
                                         platform::SetupHook setup) {
  platform::AppBuilder builder;
  builder.plugin(platform::Plugin::notification)
      .plugin(platform::Plugin::dialog)
      .invoke_handler(std::move(handler))
      .setup(std::move(setup));
  return builder;
}

std::expected<void, std::string> setup_in_order(const platform::AppHandle& app,
                                                const SetupStep& tray_and_threads) {
  // Returns the window's error unchanged and skips the tray step, so the tray never starts without
  // a main window.
  if (auto opened = open_main_window(*app); !opened) return opened;
  return tray_and_threads(app);
}

void on_run_event(platform::Application& app, platform::RunEvent& event, bool tray_shown) {
  // Only an exit request with no code is handled. An exit with any code, even 0, passes through,
  // because the check is on whether a code is present.
  if (event.kind() != platform::RunEvent::Kind::exit_requested || event.exit_code()) return;
  event.prevent_exit();
  if (tray_shown) return;
  platform::log_line("no tray is shown, so closing the window quits");
  app.exit(0);
}

} // namespace larkspire::host
