#pragma once
// The part of set-up that follows the main window: the tray with its first
// menu, the start instant, the heartbeat and the two worker threads.

#include "platform/application.hpp"
#include "platform/notifier.hpp"
#include "platform/pipe.hpp"
#include "platform/tray.hpp"

#include <expected>
#include <memory>
#include <string>

namespace larkspire::host {

// Called once by setup_app on the main thread, right after the main window
// is open. `app` is the running application (a shared handle: each worker
// thread keeps its own copy, for posting tray updates to the main thread with
// `post_to_main_thread`, reopening the window through `open_main_window`,
// and `exit(0)` on "Quit"). An error makes set-up fail with its text;
// otherwise the tray is handed back, to be asked whether the desktop shows
// it. `application_icon` goes on notifications where the icon theme has no
// icon of the application's name. The watcher reads through `pipes`.
std::expected<std::shared_ptr<platform::Tray>, std::string>
setup_tray_and_threads(platform::AppHandle app, platform::NotifierIcon application_icon,
                       const std::shared_ptr<platform::PipeOpener>& pipes);

} // namespace larkspire::host
