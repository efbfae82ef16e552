#pragma once
// The main thread's side of the tray: applying updates the workers post, and
// answering the icon's and the menu's events.

#include "host/watching/heartbeat.hpp"
#include "host/watching/tray_sink.hpp"
#include "host/watching/tray_state.hpp"
#include "platform/application.hpp"
#include "platform/tray.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::host {

// What a worker hands to the main thread; it owns its texts.
struct TrayUpdate {
  TrayState state = TrayState::Unreachable;
  std::string tooltip;
  std::vector<std::string> lines;
};

// Main thread. Image and tooltip first; a menu that cannot be built is logged
// and the previous one stays.
void rebuild_tray(platform::Tray& tray, const TrayUpdate& update, const LogLine& log);

// Any thread: every update becomes a task on the main thread.
class PostingTraySink final : public TraySink {
public:
  PostingTraySink(platform::AppHandle app, std::shared_ptr<platform::Tray> tray, LogLine log);

  void update_tray(TrayState state, std::string tooltip, std::vector<std::string> lines) override;

private:
  platform::AppHandle app_;
  std::shared_ptr<platform::Tray> tray_;
  LogLine log_;
};

// A left click on the icon.
void on_tray_icon_activate(platform::Application& app, const LogLine& log);

// A menu item chosen; `quit` ends the process.
void on_tray_menu_event(platform::Application& app, std::string_view id, const LogLine& log,
                        const std::function<void()>& quit);

} // namespace larkspire::host
