#pragma once
// Web-view windows, known by their label. Every call runs on the main thread.

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::platform {

struct WindowOptions {
  std::string label;
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  // A page file of the application, e.g. "index.html".
  std::string page;
  // Scripts run at the start of every document of the main frame (never in
  // sub-frames), before the document's own scripts, in this order.
  std::vector<std::string> initialization_scripts;
};

// Why a window's page ended under it: its web process is gone.
enum class PageEnd {
  crashed,
  // The web engine ended it for the memory it held.
  over_memory_limit,
  // Ended on purpose, by the program or the web engine.
  ended,
};

class WindowEvent {
public:
  // page_ended: the page's process is gone and the window shows what it
  // drew last; the page's calls still waiting have been rejected.
  enum class Kind { close_requested, destroyed, focus_changed, page_ended };

  explicit WindowEvent(Kind kind) : kind_(kind) {}
  explicit WindowEvent(PageEnd page_end) : kind_(Kind::page_ended), page_end_(page_end) {}
  Kind kind() const { return kind_; }
  // Only meaningful for close_requested: keeps the window open.
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }
  // Only meaningful for page_ended.
  PageEnd page_end() const { return page_end_; }

private:
  Kind kind_;
  bool close_prevented_ = false;
  PageEnd page_end_ = PageEnd::ended;
};

class Window {
public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  // Each fails once the window has been destroyed.
  virtual std::expected<void, std::string> show() = 0;
  virtual std::expected<void, std::string> unminimize() = 0;
  virtual std::expected<void, std::string> set_focus() = 0;
  // Destroys the window and its web view at once. Page calls of this window
  // still waiting for their answer are rejected; an answer that comes later
  // goes nowhere.
  virtual std::expected<void, std::string> destroy() = 0;
  // Loads the window's page anew in the same window, as at its creation: the
  // initialization scripts run again and the page starts afresh.
  virtual std::expected<void, std::string> reload() = 0;
  // Replaces the window's event handler.
  virtual std::expected<void, std::string>
  on_window_event(std::function<void(Window&, WindowEvent&)> handler) = 0;
};

} // namespace larkspire::platform
