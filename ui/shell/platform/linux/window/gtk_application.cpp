// The desktop application on GTK 3 and WebKitGTK 4.1.
#include "platform/app_builder.hpp"
#include "platform/fatal.hpp"
#include "platform/linux/appearance/dark_style.hpp"
#include "platform/linux/appearance/reduced_motion.hpp"
#include "platform/linux/appearance/settings_portal.hpp"
#include "platform/linux/glib_handles.hpp"
#include "platform/linux/idle_task.hpp"
#include "platform/linux/window/engine_options.hpp"
#include "platform/linux/window/gtk_picker.hpp"
#include "platform/linux/window/memory_pressure.hpp"
#include "platform/linux/window/page_internals.hpp"
#include "platform/linux/window/page_scheme.hpp"
#include "platform/linux/window/web_features.hpp"
#include "platform/linux/window/web_window.hpp"
#include "platform/linux/window/window_activation.hpp"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {
namespace {

// A running portal answers within a few milliseconds; one that the bus has
// to start first may take longer, and the window does not wait for it.
constexpr guint portal_wait_ms = 250;

class DesktopApp final : public Application, public std::enable_shared_from_this<DesktopApp> {
public:
  DesktopApp(AppConfig config, AppContext context)
      : config_(std::move(config)), context_(context) {}

  std::expected<void, std::string> build() {
    std::string id(context_.identifier);
    if (!g_application_id_is_valid(id.c_str())) {
      return std::unexpected("the application identifier " + id + " is not valid");
    }
    // The windows' class (both parts of WM_CLASS) is the application
    // identifier, so the desktop matches the running window to the installed
    // desktop entry of that name, whatever the executable is called.
    g_set_prgname(id.c_str());
    // Two instances run side by side: no single-instance rule.
    application_.reset(gtk_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE));
    g_set_application_name(std::string(context_.product_name).c_str());
    // A launcher's token is for the first window, and for nothing this
    // process starts.
    take_activation_token_from_environment();

    for (Plugin plugin : config_.plugins) {
      switch (plugin) {
      case Plugin::notification:
        break; // the notifier talks to the desktop on its own
      case Plugin::dialog:
        picker_ = std::make_unique<GtkPicker>();
        break;
      }
    }

    // The pages' web processes collect a left area's elements soon (their
    // engine options are in the environment already), and at a bound.
    web_context_ = new_web_context(web_process_memory_limits);
    // The page shows what the endpoint reports: its renderer gets no more of
    // the system than it needs.
    webkit_web_context_set_sandbox_enabled(web_context_.get(), TRUE);
    register_page_scheme(web_context_.get(), context_);

    settings_.reset(webkit_settings_new());
    bool software_rendering = true;
#ifdef LARKSPIRE_TEST_HOOKS
    webkit_settings_set_enable_write_console_messages_to_stdout(settings_.get(), TRUE);
    // Lets the memory measurement compare against WebKit's own default.
    if (const char* policy = std::getenv("LARKSPIRE_TEST_ACCELERATION");
        policy != nullptr && std::string_view(policy) == "default") {
      software_rendering = false;
    }
#endif
    // Software rendering draws the page correctly here and costs far less memory.
    if (software_rendering) {
      webkit_settings_set_hardware_acceleration_policy(settings_.get(),
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // Software painting pays for every frame of an endless animation: the page
    // may draw its breathing marks less often. And the idle-time collections
    // are off: while the focused window draws they hold back the full
    // collections that free a left area's elements.
    apply_web_features(settings_.get(), program_web_features);

    g_signal_connect(application_.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this);
    g_signal_connect(application_.get(), "window-removed", G_CALLBACK(on_window_removed), this);
    return {};
  }

  [[noreturn]] void run(RunEventCallback on_run_event) {
    on_run_event_ = std::move(on_run_event);
    // A session that ends, a service manager that stops the program, an
    // interrupt or a closed terminal end it as "Quit" does: an exit with
    // code 0, handled on the main loop rather than in a signal handler.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      g_unix_signal_add(signal, &DesktopApp::on_end_signal, this);
    }
    int status = g_application_run(G_APPLICATION(application_.get()), 0, nullptr);
    ended_ = true;
    std::fflush(nullptr);
    // The worker threads still run: end without running destructors under them.
    std::_Exit(exit_code_.value_or(status));
  }

  std::shared_ptr<Window> get_window(std::string_view label) override {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second;
  }

  std::expected<std::shared_ptr<Window>, std::string>
  build_window(const WindowOptions& options) override {
    if (windows_.contains(options.label)) {
      return std::unexpected("a window labelled " + options.label + " exists already");
    }
    auto self = weak_from_this();
    WebWindowParts parts{
        application_.get(),
        web_context_.get(),
        settings_.get(),
        {std::string(page_internals_script)},
        [self](GtkWindow* from, CommandCall& call) {
          if (auto app = self.lock()) app->dispatch(from, call);
        },
        [self](const std::string& label) {
          if (auto app = self.lock()) app->forget_window(label);
        },
    };
    auto window = WebWindow::create(options, std::move(parts));
    if (!window) return std::unexpected(window.error());
    windows_[options.label] = *window;
    return std::shared_ptr<Window>(*window);
  }

  Picker* picker() override {
    return picker_.get();
  }

  std::expected<void, std::string> post_to_main_thread(std::function<void()> task) override {
    if (ended_) return std::unexpected(std::string("the application has ended"));
    add_idle_task(std::move(task));
    return {};
  }

  void exit(int code) override {
    auto self = shared_from_this();
    (void)post_to_main_thread([self, code] { self->request_exit(code); });
  }

private:
  void dispatch(GtkWindow* from, CommandCall& call) {
    std::string name = call.name;
    // A picker that this call opens goes over the window it came from.
    if (picker_) picker_->set_owner(from);
    bool handled = config_.command_handler && config_.command_handler(*this, call);
    if (picker_) picker_->set_owner(nullptr);
    if (!handled) call.responder.reject(command_not_found_text(name));
  }

  void forget_window(const std::string& label) {
    auto it = windows_.find(label);
    if (it == windows_.end()) return;
    // Released later: the window may still be on the stack of its own signal.
    auto released = std::move(it->second);
    windows_.erase(it);
    (void)post_to_main_thread([released] {});
  }

  void emit(RunEvent& event) {
    if (on_run_event_) on_run_event_(*this, event);
  }

  void request_exit(std::optional<int> code) {
    if (ended_) return;
    RunEvent request(RunEvent::Kind::exit_requested, code);
    emit(request);
    if (request.exit_prevented()) return;
    exit_code_ = code.value_or(0);
    RunEvent last(RunEvent::Kind::exit, exit_code_);
    emit(last);
    ended_ = true;
    g_application_quit(G_APPLICATION(application_.get()));
  }

  static gboolean on_end_signal(gpointer data) {
    static_cast<DesktopApp*>(data)->request_exit(0);
    return G_SOURCE_CONTINUE;
  }

  // Runs after GTK's own start-up, which sets the class from the program name
  // with its first letter in upper case.
  static void on_startup(GApplication*, gpointer data) {
    auto* app = static_cast<DesktopApp*>(data);
    gdk_set_program_class(std::string(app->context_.identifier).c_str());
    // The desktop's settings exist once GTK has its display.
    if (GtkSettings* desktop = gtk_settings_get_default(); desktop != nullptr) {
      app->reduced_motion_ = std::make_unique<ReducedMotionFollower>(desktop, app->settings_.get());
    }
  }

  static void on_activate(GApplication* application, gpointer data) {
    auto* app = static_cast<DesktopApp*>(data);
    if (app->activated_) return;
    app->activated_ = true;
    // The process outlives its windows; only an exit request ends it.
    g_application_hold(application);
    if (app->context_.default_window_icon.size() == window_icon_bytes) {
      GBytesPtr raw{
          g_bytes_new_static(app->context_.default_window_icon.data(), window_icon_bytes)};
      GObjectPtr<GdkPixbuf> icon{gdk_pixbuf_new_from_bytes(raw.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                           window_icon_side, window_icon_side,
                                                           window_icon_side * 4)};
      gtk_window_set_default_icon(icon.get());
    }
    app->follow_desktop_style();
  }

  // The window is built once the settings portal has said whether the
  // desktop asks for its dark style, so that the page and the window are not
  // drawn light first; a portal slower than portal_wait_ms is not waited
  // for, and its answer applies when it comes.
  void follow_desktop_style() {
    if (GtkSettings* settings = gtk_settings_get_default()) dark_style_.emplace(settings);
    portal_ = SettingsPortal::start(
        [this](ColorScheme scheme) {
          if (dark_style_) dark_style_->follow(scheme);
        },
        [this] { set_up(); });
    if (!set_up_) portal_wait_ = g_timeout_add(portal_wait_ms, &DesktopApp::on_portal_wait, this);
  }

  static gboolean on_portal_wait(gpointer data) {
    auto* app = static_cast<DesktopApp*>(data);
    app->portal_wait_ = 0;
    app->set_up();
    return G_SOURCE_REMOVE;
  }

  void set_up() {
    if (std::exchange(set_up_, true)) return;
    if (portal_wait_ != 0) g_source_remove(std::exchange(portal_wait_, 0));
    if (ended_) return; // asked to end while the portal was awaited
    if (config_.setup) {
      auto done = config_.setup(shared_from_this());
      if (!done) fatal("Failed to setup app: " + done.error());
    }
    RunEvent ready(RunEvent::Kind::ready, std::nullopt);
    emit(ready);
  }

  static void on_window_removed(GtkApplication* application, GtkWindow*, gpointer data) {
    auto* app = static_cast<DesktopApp*>(data);
    if (gtk_application_get_windows(application) == nullptr) app->request_exit(std::nullopt);
  }

  AppConfig config_;
  AppContext context_;
  GObjectPtr<GtkApplication> application_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitSettings> settings_;
  // The pages follow the desktop's animation switch while the program runs.
  std::unique_ptr<ReducedMotionFollower> reduced_motion_;
  std::unique_ptr<GtkPicker> picker_;
  std::map<std::string, std::shared_ptr<WebWindow>, std::less<>> windows_;
  RunEventCallback on_run_event_;
  std::atomic<bool> ended_ = false;
  std::optional<int> exit_code_;
  bool activated_ = false;
  std::optional<DarkStyle> dark_style_;
  std::unique_ptr<SettingsPortal> portal_;
  guint portal_wait_ = 0;
  bool set_up_ = false;
};

class Runnable final : public RunnableApp {
public:
  explicit Runnable(std::shared_ptr<DesktopApp> app) : app_(std::move(app)) {}
  [[noreturn]] void run(RunEventCallback on_run_event) override {
    app_->run(std::move(on_run_event));
  }

private:
  std::shared_ptr<DesktopApp> app_;
};

} // namespace
} // namespace larkspire::platform::linux_backend

namespace larkspire::platform {

void prepare_process_environment() {
  // The web processes inherit the environment.
  linux_backend::set_engine_options(linux_backend::web_process_engine_options);
}

std::expected<std::unique_ptr<RunnableApp>, std::string> build_application(AppConfig config,
                                                                           AppContext context) {
  auto app = std::make_shared<linux_backend::DesktopApp>(std::move(config), context);
  if (auto built = app->build(); !built) return std::unexpected(built.error());
  return std::make_unique<linux_backend::Runnable>(std::move(app));
}

} // namespace larkspire::platform
