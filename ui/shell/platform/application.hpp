#pragma once
// The desktop application: its windows by label, tasks posted to the main
// thread and exit with a code. Built by AppBuilder (app_builder.hpp).

#include "platform/picker.hpp"
#include "platform/window.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::platform {

class RunEvent {
public:
  enum class Kind {
    // The loop runs; set-up has been called.
    ready,
    // Someone asks the loop to end: without a code when the last window has
    // gone, with a code through Application::exit, and with code 0 when the
    // session, the service manager or the terminal asks the process to end
    // (SIGTERM, SIGINT, SIGHUP).
    exit_requested,
    // The loop ends now, with `exit_code`.
    exit,
  };

  RunEvent(Kind kind, std::optional<int> exit_code) : kind_(kind), exit_code_(exit_code) {}
  Kind kind() const { return kind_; }
  std::optional<int> exit_code() const { return exit_code_; }
  // Only meaningful for exit_requested.
  void prevent_exit() { exit_prevented_ = true; }
  bool exit_prevented() const { return exit_prevented_; }

private:
  Kind kind_;
  std::optional<int> exit_code_;
  bool exit_prevented_ = false;
};

class Application {
public:
  virtual ~Application() = default;

  // Main thread only.
  virtual std::shared_ptr<Window> get_window(std::string_view label) = 0;
  virtual std::expected<std::shared_ptr<Window>, std::string>
  build_window(const WindowOptions& options) = 0;
  // The file-dialog plug-in's picker; null when that plug-in is not registered.
  virtual Picker* picker() = 0;

  // Any thread. The task runs later on the main thread, in posting order.
  // Fails only when the loop has already ended.
  virtual std::expected<void, std::string> post_to_main_thread(std::function<void()> task) = 0;
  // Any thread. Asks the loop to end with `code` (the run-event callback sees
  // the request and may prevent it).
  virtual void exit(int code) = 0;
};

// What a worker thread keeps: its own copy of the application handle. The
// application lives until the process ends.
using AppHandle = std::shared_ptr<Application>;

} // namespace larkspire::platform
