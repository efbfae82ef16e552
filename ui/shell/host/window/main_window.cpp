#include "host/window/main_window.hpp"

#include "host/window/bridge_script.hpp"
#include "host/window/test_hooks.hpp"
#include "platform/log.hpp"

namespace larkspire::host {

platform::WindowOptions main_window_options() {
  platform::WindowOptions options;
  options.label = std::string(main_window_label);
  options.title = "Larkspire";
  options.width = 1000;
  options.height = 760;
  options.min_width = 480;
  options.min_height = 400;
  options.page = "index.html";
  options.initialization_scripts.emplace_back(bridge_script);
  if (auto script = test_page_script())
    options.initialization_scripts.push_back(std::move(*script));
  return options;
}

std::expected<void, std::string> open_main_window(platform::Application& app) {
  if (auto window = app.get_window(main_window_label)) {
    // Each step is tried even when the one before it failed.
    (void)window->show();
    (void)window->unminimize();
    (void)window->set_focus();
    return {};
  }
  auto window = app.build_window(main_window_options());
  if (!window) return std::unexpected(window.error());
  platform::log_line("window " + (*window)->label() +
                     " created with the bridge as an initialization script");
  (void)(*window)->on_window_event(on_main_window_event);
  return {};
}

void on_main_window_event(platform::Window& window, platform::WindowEvent& event) {
  if (event.kind() != platform::WindowEvent::Kind::close_requested) return;
  event.prevent_close();
  if (auto destroyed = window.destroy(); !destroyed) {
    platform::log_line("could not close to tray: " + destroyed.error());
  }
}

} // namespace larkspire::host
