#pragma once
// One GTK window holding one WebKit web view with the page, its script
// message channel and its calls, run one at a time.

#include "platform/command_queue.hpp"
#include "platform/linux/glib_handles.hpp"
#include "platform/linux/wayland/wayland_view_surface.hpp"
#include "platform/window.hpp"

#include <expected>
#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {

struct WebWindowParts {
  GtkApplication* application;
  WebKitWebContext* web_context;
  WebKitSettings* settings;
  // Scripts the framework runs before the window's own initialization scripts.
  std::vector<std::string> framework_scripts;
  // Hands one page call of this window to the command handler.
  std::function<void(GtkWindow* from, CommandCall&)> dispatch;
  // Called once the window's widget is gone.
  std::function<void(const std::string& label)> on_destroyed;
};

class WebWindow final : public Window, public std::enable_shared_from_this<WebWindow> {
public:
  static std::expected<std::shared_ptr<WebWindow>, std::string> create(const WindowOptions& options,
                                                                       WebWindowParts parts);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  std::string label() const override { return label_; }
  std::expected<void, std::string> show() override;
  std::expected<void, std::string> unminimize() override;
  std::expected<void, std::string> set_focus() override;
  std::expected<void, std::string> destroy() override;
  std::expected<void, std::string> reload() override;
  std::expected<void, std::string>
  on_window_event(std::function<void(Window&, WindowEvent&)> handler) override;

private:
  WebWindow(std::string label, WebWindowParts parts);
  std::expected<void, std::string> build(const WindowOptions& options);
  std::expected<void, std::string> alive() const;
  void start_calls();
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);
  Responder::Send replier(WebKitScriptMessageReply* reply);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_widget_destroyed(GtkWidget*, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);

  std::string label_;
  WebWindowParts parts_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  GObjectPtr<WebKitUserContentManager> content_;
  std::function<void(Window&, WindowEvent&)> handler_;
  // The page message being handled, while it is.
  JSCValue* message_ = nullptr;
  // The page's address, loaded at the start and again after its process ended.
  std::string page_uri_;
  // The calls of the page on show; made anew for each page.
  std::unique_ptr<CommandQueue> calls_;
  // On Wayland, where the view is drawn apart from the window.
  std::unique_ptr<WaylandViewSurface> view_surface_;
};

} // namespace larkspire::platform::linux_backend
