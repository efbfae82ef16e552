#pragma once
// The application's start-up order, set-up and run-event rules.

#include "platform/app_builder.hpp"
#include "platform/pipe.hpp"
#include "platform/tray.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace larkspire::host {

inline constexpr std::size_t context_thread_stack_bytes = std::size_t{8} * 1024 * 1024;

// The builder with, in this order: the notification plug-in, the file-dialog
// plug-in, the command handler and the set-up hook.
platform::AppBuilder desktop_app_builder(platform::CommandHandler handler,
                                         platform::SetupHook setup);

using SetupStep = std::function<std::expected<void, std::string>(platform::AppHandle)>;

// The main window first, then the tray and the worker threads; the first
// failure ends set-up with its text.
std::expected<void, std::string> setup_in_order(const platform::AppHandle& app,
                                                const SetupStep& tray_and_threads);

// The set-up hook of the program; `tray` receives the tray it builds, and
// the watcher reads through `pipes`.
std::expected<void, std::string> setup_app(const platform::AppHandle& app,
                                           std::shared_ptr<platform::Tray>& tray,
                                           const std::shared_ptr<platform::PipeOpener>& pipes);

// Keeps the process alive when its last window goes (an exit request without
// a code) while the desktop shows the tray; with no tray shown nothing could
// bring the window back, so the program ends as "Quit" ends it. An exit with
// a code goes through.
void on_run_event(platform::Application& app, platform::RunEvent& event, bool tray_shown);

// Builds the context, then the application, and runs it. Never returns.
[[noreturn]] void run_desktop();

} // namespace larkspire::host
