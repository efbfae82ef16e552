/*
 * Fake Application and Window types that record calls instead of showing anything. FakeApplication
 * keeps built windows in a map by label, so get_window finds a window until a test clears the map
 * to close it. Every FakeWindow call appends its name to `calls` before it succeeds or fails.
 * Tests can therefore check both the order of steps and that a step was tried.
 */
#pragma once
// An application and windows that record what they are asked to do.

#include "platform/application.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::host::testing {

struct FakeWindow : platform::Window {
  std::string name;
  std::vector<std::string> calls;
  // When set, every recorded call returns "the display went away", after it has been recorded.
  bool fail_everything = false;
  // Holds whatever on_window_event was given, so tests can fire events at the window directly.
  std::function<void(platform::Window&, platform::WindowEvent&)> handler;

  explicit FakeWindow(std::string label) : name(std::move(label)) {}
  std::string label() const override { return name; }
  std::expected<void, std::string> show() override { return record("show"); }
  std::expected<void, std::string> unminimize() override { return record("unminimize"); }
  std::expected<void, std::string> set_focus() override { return record("set_focus"); }
  std::expected<void, std::string> destroy() override { return record("destroy"); }
  std::expected<void, std::string> reload() override { return record("reload"); }
  std::expected<void, std::string>
  on_window_event(std::function<void(platform::Window&, platform::WindowEvent&)> h) override {
    handler = std::move(h);
    return record("on_window_event");
  }

private:
  std::expected<void, std::string> record(std::string call) {
    calls.push_back(std::move(call));
    if (fail_everything) return std::unexpected(std::string("the display went away"));
    return {};
  }
};

struct FakeApplication : platform::Application {
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows;
  std::vector<platform::WindowOptions> built;
  bool fail_build = false;

  // An unknown label gives nullptr, which open_main_window takes to mean there is no window and
  // builds one.
  std::shared_ptr<platform::Window> get_window(std::string_view label) override {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : it->second;
  }
  std::expected<std::shared_ptr<platform::Window>, std::string>
  build_window(const platform::WindowOptions& options) override {
    // Every attempt is recorded, including failed ones, so `built.size()` counts builds tried.
    built.push_back(options);
    if (fail_build) return std::unexpected(std::string("no display"));
    auto window = std::make_shared<FakeWindow>(options.label);
    // Assigning through the label replaces any earlier window with the same label.
    windows[options.label] = window;
    return window;
  }
  platform::Picker* picker() override { return nullptr; }
  std::expected<void, std::string> post_to_main_thread(std::function<void()> task) override {
    // The task runs at once on the calling thread, so work posted to the main thread finishes
    // before the call returns.
    task();
    return {};
  }
  std::optional<int> exit_code;
  // exit only records the code; the process keeps running.
  void exit(int code) override { exit_code = code; }
};

} // namespace larkspire::host::testing
