#pragma once
// Builds the desktop application: plug-ins in registration order, one command
// handler, one set-up hook, then run with a run-event callback.

#include "platform/app_context.hpp"
#include "platform/application.hpp"
#include "platform/command_call.hpp"

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace larkspire::platform {

enum class Plugin { notification, dialog };

// Called once, on the main thread, when the loop runs. An error ends the
// process with "Failed to setup app: " and its text.
using SetupHook = std::function<std::expected<void, std::string>(AppHandle app)>;
using RunEventCallback = std::function<void(Application& app, RunEvent& event)>;

struct AppConfig {
  std::vector<Plugin> plugins;
  CommandHandler command_handler;
  SetupHook setup;
};

class AppBuilder {
public:
  AppBuilder& plugin(Plugin plugin) {
    config_.plugins.push_back(plugin);
    return *this;
  }
  AppBuilder& invoke_handler(CommandHandler handler) {
    config_.command_handler = std::move(handler);
    return *this;
  }
  AppBuilder& setup(SetupHook hook) {
    config_.setup = std::move(hook);
    return *this;
  }
  const AppConfig& config() const { return config_; }
  AppConfig take_config() { return std::move(config_); }

private:
  AppConfig config_;
};

class RunnableApp {
public:
  virtual ~RunnableApp() = default;
  // Runs the loop on the calling (main) thread; ends the process with the
  // exit code when the loop ends.
  [[noreturn]] virtual void run(RunEventCallback on_run_event) = 0;
};

// Sets what the backend's libraries read from the process's environment
// (the web engine's options). First thing in the process, before it starts
// any thread: setenv is unsafe while another thread may read the environment.
void prepare_process_environment();

// The desktop backend: GTK and WebKitGTK.
std::expected<std::unique_ptr<RunnableApp>, std::string> build_application(AppConfig config,
                                                                           AppContext context);

} // namespace larkspire::platform
