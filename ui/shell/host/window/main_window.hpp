#pragma once
// The one window, "main": its attributes, bringing it up and closing it.

#include "host/window/page_restarts.hpp"
#include "platform/application.hpp"

#include <chrono>
#include <expected>
#include <string>

namespace larkspire::host {

inline constexpr std::string_view main_window_label = "main";

// The attributes of the main window, with the bridge script as its
// initialization script (and, in test builds, the test script after it).
platform::WindowOptions main_window_options();

// Shows, restores and focuses the window when it exists; otherwise builds it,
// writes the creation line and attaches on_main_window_event, with
// on_page_ended for its page's endings. Main thread.
std::expected<void, std::string> open_main_window(platform::Application& app);

// A close request destroys the window instead; the process lives on.
void on_main_window_event(platform::Window& window, platform::WindowEvent& event);

// The page's web process ended at `now`: says why, and loads the page again,
// unless it keeps ending (`restarts`); then the window closes as on a close
// request, so that no stale page stays on screen.
void on_page_ended(platform::Window& window, platform::PageEnd reason, PageRestarts& restarts,
                   std::chrono::nanoseconds now);

} // namespace larkspire::host
