#pragma once
// The application's start-up order, set-up and run-event rules.

#include "platform/app_builder.hpp"

#include <expected>
#include <functional>
#include <string>

namespace larkspire::host {

inline constexpr std::size_t context_thread_stack_bytes = 8 * 1024 * 1024;

// The builder with, in this order: the notification plug-in, the file-dialog
// plug-in, the command handler and the set-up hook.
platform::AppBuilder desktop_app_builder(platform::CommandHandler handler,
                                         platform::SetupHook setup);

using SetupStep = std::function<std::expected<void, std::string>(platform::AppHandle)>;

// The main window first, then the tray and the worker threads; the first
// failure ends set-up with its text.
std::expected<void, std::string> setup_in_order(const platform::AppHandle& app,
                                                const SetupStep& tray_and_threads);

// The set-up hook of the program.
std::expected<void, std::string> setup_app(platform::AppHandle app);

// Keeps the process alive when its last window goes (an exit request without
// a code); an exit with a code goes through.
void on_run_event(platform::Application& app, platform::RunEvent& event);

// Builds the context, then the application, and runs it. Never returns.
[[noreturn]] void run_desktop();

} // namespace larkspire::host
