/*
 * Builds the single "main" window or brings it forward, and routes its events. open_main_window
 * either restores an existing window or builds one from main_window_options, attaching one
 * handler. That handler sends page endings to on_page_ended and every other event to
 * on_main_window_event. Each built window holds its own PageRestarts and clock in the handler's
 * captures, so a new window counts its endings from zero. When endings come too often,
 * on_page_ended takes the close path through a close_requested event it makes itself.
 */
#include "host/window/main_window.hpp"

#include "host/window/bridge_script.hpp"
#include "host/window/test_hooks.hpp"
#include "platform/clock.hpp"
#include "platform/log.hpp"

#include <memory>
#include <string>

namespace larkspire::host {
namespace {

// PageEnd::ended, and any value outside the listed cases, falls through to "ended".
std::string_view ending_text(platform::PageEnd reason) {
  switch (reason) {
  case platform::PageEnd::crashed:
    return "crashed";
  case platform::PageEnd::over_memory_limit:
    return "went over its memory limit";
  case platform::PageEnd::ended:
    break;
  }
  return "ended";
}

} // namespace

platform::WindowOptions main_window_options() {
  platform::WindowOptions options;
  options.label = std::string(main_window_label);
  options.title = "Larkspire";
  options.width = 1000;
  options.height = 760;
  options.min_width = 480;
  options.min_height = 400;
  options.page = "index.html";
  // The bridge is pushed before any test script, so it is always the first initialization script.
  options.initialization_scripts.emplace_back(bridge_script);
  if (auto script = test_page_script())
    options.initialization_scripts.push_back(std::move(*script));
  return options;
}

std::expected<void, std::string> open_main_window(platform::Application& app) {
  // For an existing window, step failures are discarded and the call still succeeds; nothing is
  // logged.
  if (auto window = app.get_window(main_window_label)) {
    // Each step is tried even when the one before it failed.
    (void)window->show();
    (void)window->unminimize();
    (void)window->set_focus();
    return {};
  }
  auto window = app.build_window(main_window_options());
  // A failed build returns its error text unchanged and writes no creation line.
  if (!window) return std::unexpected(window.error());
  platform::log_line("window " + (*window)->label() +
                     " created with the bridge as an initialization script");
  // The window's own count of its page's endings, and a clock to time them.
  (void)(*window)->on_window_event(
      [restarts = std::make_shared<PageRestarts>(),
       clock = std::shared_ptr<platform::Clock>(platform::make_monotonic_clock())](
          platform::Window& target, platform::WindowEvent& event) {
        // Page endings need the restart count and a time; every other event kind goes to the close
        // handler, which ignores what it doesn't handle.
        if (event.kind() == platform::WindowEvent::Kind::page_ended) {
          on_page_ended(target, event.page_end(), *restarts, clock->now());
        } else {
          on_main_window_event(target, event);
        }
      });
  return {};
}

void on_main_window_event(platform::Window& window, platform::WindowEvent& event) {
  if (event.kind() != platform::WindowEvent::Kind::close_requested) return;
  // The close is prevented before destroy runs, so it stays prevented even when destroy fails.
  event.prevent_close();
  if (auto destroyed = window.destroy(); !destroyed) {
    platform::log_line("could not close to tray: " + destroyed.error());
  }
}

void on_page_ended(platform::Window& window, platform::PageEnd reason, PageRestarts& restarts,
                   std::chrono::nanoseconds now) {
  std::string line = "the page's web process " + std::string(ending_text(reason));
  // allow records this ending before deciding, so with most = 3 the fourth ending within a minute
  // is refused.
  if (!restarts.allow(now)) {
    platform::log_line(line + "; it ended more than " + std::to_string(PageRestarts::most) +
                       " times in a minute, so the window closes");
    // A made-up close request sends the refusal down the same path as a user's close, including
    // its log line when destroy fails.
    platform::WindowEvent close(platform::WindowEvent::Kind::close_requested);
    on_main_window_event(window, close);
    return;
  }
  platform::log_line(line + "; loading the page again");
  // A failed reload is only logged; the window stays and its next ending still counts.
  if (auto reloaded = window.reload(); !reloaded) {
    platform::log_line("could not load the page again: " + reloaded.error());
  }
}

} // namespace larkspire::host
