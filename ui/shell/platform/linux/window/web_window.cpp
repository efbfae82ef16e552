#include "platform/linux/window/web_window.hpp"

#include "platform/linux/idle_task.hpp"
#include "platform/linux/window/window_activation.hpp"
#include "platform/page_serving.hpp"

#include <string_view>

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* message_channel = "larkspire";

// All of the text's bytes: a NUL inside a command name stays part of it.
std::string text_of(JSCValue* value) {
  GBytesPtr bytes{jsc_value_to_string_as_bytes(value)};
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return {data != nullptr ? data : "", data != nullptr ? size : 0};
}

// The argument object as JSON; "{}" when the page passed none.
std::string arguments_of(JSCValue* message) {
  GObjectPtr<JSCValue> args{jsc_value_object_get_property(message, "args")};
  if (!args || jsc_value_is_undefined(args.get()) || jsc_value_is_null(args.get())) return "{}";
  GCharPtr json{jsc_value_to_json(args.get(), 0)};
  return json ? std::string(json.get()) : std::string("null");
}

// Every byte of the text, none read as JSON.
GObjectPtr<JSCValue> string_value(JSCContext* context, std::string_view text) {
  GBytesPtr bytes{g_bytes_new(text.data(), text.size())};
  return GObjectPtr<JSCValue>{jsc_value_new_string_from_bytes(context, bytes.get())};
}

// An answer goes as the JSON text of {"ok": value}, which the framework's
// page script parses: a value built here would reach the page with its
// object keys in another order on every call. A rejection goes as the object
// {"err": text}, so that the promise rejects with the text itself (a reply
// error would reach the page as an Error object instead).
// Built in `context`, which must be WebKit's current context for script
// messages, and sent at once.
void send_answer(JSCContext* context, WebKitScriptMessageReply* reply, const Answer& answer) {
  GObjectPtr<JSCValue> value;
  if (answer.ok) {
    value = string_value(context, "{\"ok\":" + answer.payload + "}");
  } else {
    value.reset(jsc_value_new_object(context, nullptr, nullptr));
    jsc_value_object_set_property(value.get(), "err", string_value(context, answer.payload).get());
  }
  webkit_script_message_reply_return_value(reply, value.get());
}

PageEnd page_end_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
  case WEBKIT_WEB_PROCESS_CRASHED:
    return PageEnd::crashed;
  case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
    return PageEnd::over_memory_limit;
  case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
    break;
  }
  return PageEnd::ended;
}

using ReplyPtr = std::shared_ptr<WebKitScriptMessageReply>;

struct LateAnswer {
  ReplyPtr reply;
  Answer answer;
};

constexpr const char* page_gone = "the page went away before its answer";
// A world of the framework's own: the page never sees what runs there.
constexpr const char* answer_world = "larkspire-answers";

// WebKit hands the result of a script in its current context for script
// messages: the late answer is built there.
void on_answer_context(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LateAnswer> late(static_cast<LateAnswer*>(data));
  GErrorPtr error;
  GObjectPtr<JSCValue> probe{
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, out(error))};
  if (probe) {
    send_answer(jsc_value_get_context(probe.get()), late->reply.get(), late->answer);
  } else {
    webkit_script_message_reply_return_error_message(late->reply.get(), page_gone);
  }
}

} // namespace

// An answer given while a page message is being handled is built in that
// message's context. A later one needs WebKit's context of that moment:
// WebKit drops its context for script messages after ten seconds without a
// page message (the page sends none while its one call waits behind an open
// picker) and makes a new one for the next message. A late answer built in a
// context kept from its message, or in one of the program's own, left
// JavaScriptCore's allocator corrupt once WebKit had let a context go:
// "pas panic: deallocation did fail" a few seconds later.
Responder::Send WebWindow::replier(WebKitScriptMessageReply* reply) {
  ReplyPtr owned(webkit_script_message_reply_ref(reply), webkit_script_message_reply_unref);
  return [owned, window = weak_from_this()](Answer answer) {
    auto alive = window.lock();
    if (alive && alive->message_ != nullptr) {
      send_answer(jsc_value_get_context(alive->message_), owned.get(), answer);
    } else if (alive && alive->web_view_ != nullptr) {
      webkit_web_view_evaluate_javascript(alive->web_view_, "0", -1, answer_world, nullptr, nullptr,
                                          on_answer_context,
                                          new LateAnswer{owned, std::move(answer)});
    } else {
      webkit_script_message_reply_return_error_message(owned.get(), page_gone);
    }
  };
}

WebWindow::WebWindow(std::string label, WebWindowParts parts)
    : label_(std::move(label)), parts_(std::move(parts)) {
  start_calls();
}

void WebWindow::start_calls() {
  calls_ = std::make_unique<CommandQueue>(
      [this](CommandCall& call) { parts_.dispatch(GTK_WINDOW(window_), call); });
}

WebWindow::~WebWindow() {
  if (content_) g_signal_handlers_disconnect_by_data(content_.get(), this);
}

std::expected<std::shared_ptr<WebWindow>, std::string>
WebWindow::create(const WindowOptions& options, WebWindowParts parts) {
  std::shared_ptr<WebWindow> window(new WebWindow(options.label, std::move(parts)));
  if (auto built = window->build(options); !built) return std::unexpected(built.error());
  return window;
}

std::expected<void, std::string> WebWindow::build(const WindowOptions& options) {
  content_.reset(webkit_user_content_manager_new());
  for (const auto& scripts : {parts_.framework_scripts, options.initialization_scripts}) {
    for (const auto& source : scripts) {
      Handle<WebKitUserScript, webkit_user_script_unref> script{
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
      webkit_user_content_manager_add_script(content_.get(), script.get());
    }
  }
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content_.get(), message_channel, nullptr)) {
    return std::unexpected(std::string("the page's message channel could not be registered"));
  }
  g_signal_connect(content_.get(), "script-message-with-reply-received::larkspire",
                   G_CALLBACK(on_message), this);

  // A floating reference: the window takes it over as its child.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts_.web_context,
                                            "user-content-manager", content_.get(), "settings",
                                            parts_.settings, nullptr));
  if (view == nullptr) return std::unexpected(std::string("the web view could not be made"));
  web_view_ = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  gtk_widget_set_size_request(view, options.min_width, options.min_height);
  view_surface_ = WaylandViewSurface::follow(view);

  window_ = gtk_application_window_new(parts_.application);
  gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), options.width, options.height);
  gtk_container_add(GTK_CONTAINER(window_), view);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_widget_destroyed), this);

  page_uri_ = app_url(options.page);
  webkit_web_view_load_uri(web_view_, page_uri_.c_str());
  show_new_window(window_);
  return {};
}

std::expected<void, std::string> WebWindow::alive() const {
  if (window_ == nullptr) return std::unexpected(std::string("the window is gone"));
  return {};
}

std::expected<void, std::string> WebWindow::show() {
  auto ok = alive();
  if (ok) gtk_widget_show(window_);
  return ok;
}

std::expected<void, std::string> WebWindow::unminimize() {
  auto ok = alive();
  if (ok) gtk_window_deiconify(GTK_WINDOW(window_));
  return ok;
}

std::expected<void, std::string> WebWindow::set_focus() {
  auto ok = alive();
  if (ok) present_window(GTK_WINDOW(window_));
  return ok;
}

std::expected<void, std::string> WebWindow::destroy() {
  if (auto ok = alive(); !ok) return ok;
  // Its calls are rejected as the widget goes (on_widget_destroyed): a read
  // waiting on a silent endpoint does not keep the window open. Released by
  // hand: GTK owns its toplevel windows, and gtk_widget_destroy is how one
  // lets it go.
  gtk_widget_destroy(window_);
  return {};
}

std::expected<void, std::string> WebWindow::reload() {
  auto ok = alive();
  if (ok) webkit_web_view_load_uri(web_view_, page_uri_.c_str());
  return ok;
}

std::expected<void, std::string>
WebWindow::on_window_event(std::function<void(Window&, WindowEvent&)> handler) {
  if (auto ok = alive(); !ok) return ok;
  handler_ = std::move(handler);
  return {};
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  if (!window->handler_) return FALSE; // the default: the window is destroyed
  WindowEvent event(WindowEvent::Kind::close_requested);
  window->handler_(*window, event);
  return event.close_prevented() ? TRUE : FALSE;
}

void WebWindow::on_widget_destroyed(GtkWidget*, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  window->view_surface_.reset();
  window->window_ = nullptr;
  window->web_view_ = nullptr;
  window->calls_->abandon();
  if (window->handler_) {
    WindowEvent event(WindowEvent::Kind::destroyed);
    window->handler_(*window, event);
  }
  window->parts_.on_destroyed(window->label_);
}

gboolean WebWindow::on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<WebWindow*>(self)->receive(message, reply);
  return TRUE;
}

void WebWindow::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  // Answers given from here on until this returns are built in the message's context.
  message_ = message;
  struct Handled {
    JSCValue*& message;
    ~Handled() { message = nullptr; }
  } handled{message_};
  Responder::Send send = replier(reply);
  auto refuse = [&](const char* text) { Responder(std::move(send)).reject(text); };
  // Only the application's own document may call the host.
  const char* uri = web_view_ != nullptr ? webkit_web_view_get_uri(web_view_) : nullptr;
  if (uri == nullptr || !is_app_url(uri)) {
    return refuse("calls are accepted from the application's own page only");
  }
  if (!jsc_value_is_object(message)) return refuse("a command call must be an object");
  GObjectPtr<JSCValue> name{jsc_value_object_get_property(message, "cmd")};
  if (!name || !jsc_value_is_string(name.get())) {
    return refuse("a command call must name its command");
  }
  calls_->push(text_of(name.get()), arguments_of(message), std::move(send));
}

void WebWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  if (window->web_view_ == nullptr) return; // the window is going
  // The page that made these calls is gone: its calls are rejected, and the
  // next page's run apart from them.
  window->calls_->abandon();
  window->start_calls();
  // Told from the main loop, once WebKit is done with the process: WebKit
  // goes on with the view after this signal, and a window destroyed inside
  // it (a handler that closes it) took the view with it.
  add_idle_task([weak = window->weak_from_this(), ended = page_end_of(reason)] {
    auto alive = weak.lock();
    if (!alive || alive->web_view_ == nullptr || !alive->handler_) return;
    WindowEvent event(ended);
    alive->handler_(*alive, event);
  });
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
  case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && is_app_url(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
    webkit_policy_decision_ignore(decision);
    return TRUE;
  default:
    return FALSE;
  }
}

GtkWidget* WebWindow::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr; // no page opens a window of its own
}

} // namespace larkspire::platform::linux_backend
