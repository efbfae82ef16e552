// Desktop notifications through the session bus's notification service,
// called asynchronously from the main loop: the thread that hands a
// notification over never waits for the service, and every bus call and
// every answer happens on the main thread.
#include "platform/linux/glib_handles.hpp"
#include "platform/notifier.hpp"

#include <deque>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* service_name = "org.freedesktop.Notifications";
constexpr const char* service_path = "/org/freedesktop/Notifications";
// A working server answers within milliseconds. Five seconds leaves a loaded
// desktop a wide margin and still reports a hung server within one watcher
// interval, where the bus's own default would wait 25 s.
constexpr int call_timeout_ms = 5000;
constexpr const char* unanswered_text = "the notification service did not answer in 5 s";

struct Note {
  std::string title;
  std::string body;
  Notifier::OnOutcome on_outcome;
};

// What the program hears of a notification that did not go.
std::string refusal_text(const GErrorPtr& error) {
  if (!error) return "the notification service refused";
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return unanswered_text;
  // The service's own words, without GDBus's "GDBus.Error:NAME: " prefix.
  if (g_dbus_error_is_remote_error(error.get())) g_dbus_error_strip_remote_error(error.get());
  return error->message;
}

void tell(const Notifier::OnOutcome& on_outcome, Notifier::Outcome outcome) {
  if (on_outcome) on_outcome(std::move(outcome));
}

// Bus texts must be valid UTF-8; anything else would be refused before it is sent.
GVariant* text_variant(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return g_variant_new_string(text.c_str());
  }
  GCharPtr valid{g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()))};
  return g_variant_new_string(valid.get());
}

// The notifier's state, touched on the main loop only. The server's
// capabilities are asked before the first notification and again after the
// server has left the bus; notifications handed over meanwhile wait in order.
class Delivery final : public std::enable_shared_from_this<Delivery> {
public:
  Delivery(std::string application_id, std::string application_name, NotifierIcon icon)
      : application_id_(std::move(application_id)), application_name_(std::move(application_name)),
        icon_side_(icon.side), icon_rgba_(icon.rgba.begin(), icon.rgba.end()) {}

  ~Delivery() {
    if (watch_ != 0) g_bus_unwatch_name(watch_);
  }

  void hand_over(Note note) {
    if (reads_markup_ && waiting_.empty()) {
      send(std::move(note), *reads_markup_);
      return;
    }
    waiting_.push_back(std::move(note));
    if (!bus_) {
      if (!connecting_) connect();
    } else if (!asking_) {
      ask_capabilities();
    }
  }

private:
  // A call's own hold on the state, released when its answer has come.
  struct Call {
    std::shared_ptr<Delivery> self;
    unsigned server = 0;
    Note note;
  };

  void connect() {
    connecting_ = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &on_bus, new Call{shared_from_this(), 0, {}});
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call{static_cast<Call*>(data)};
    Delivery& self = *call->self;
    self.connecting_ = false;
    GErrorPtr error;
    GObjectPtr<GDBusConnection> bus{g_bus_get_finish(result, out(error))};
    if (!bus) {
      // Tried again with the next notification.
      const std::string text = error_text(error, "no session bus");
      for (Note& note : std::exchange(self.waiting_, {}))
        tell(note.on_outcome, std::unexpected(text));
      return;
    }
    self.bus_ = std::move(bus);
    self.watch_ = g_bus_watch_name_on_connection(
        self.bus_.get(), service_name, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr, &on_server_gone,
        new std::weak_ptr<Delivery>(call->self),
        [](gpointer weak) { delete static_cast<std::weak_ptr<Delivery>*>(weak); });
    self.ask_capabilities();
  }

  static void on_server_gone(GDBusConnection*, const gchar*, gpointer weak) {
    if (auto self = static_cast<std::weak_ptr<Delivery>*>(weak)->lock()) {
      self->reads_markup_.reset();
      ++self->server_;
    }
  }

  void ask_capabilities() {
    asking_ = true;
    g_dbus_connection_call(bus_.get(), service_name, service_path, service_name, "GetCapabilities",
                           nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms,
                           nullptr, &on_capabilities, new Call{shared_from_this(), server_, {}});
  }

  static void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call{static_cast<Call*>(data)};
    Delivery& self = *call->self;
    self.asking_ = false;
    GVariantPtr reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr)};
    if (reply && call->server != self.server_) {
      // The server that answered has left since: ask the one there now.
      self.ask_capabilities();
      return;
    }
    // Bodies are escaped only for a server that says it reads markup; one
    // that cannot tell gets them as they are and is asked again next time.
    bool markup = false;
    if (reply) {
      // An iterator on the stack: "&s" borrows every word from the reply.
      GVariantPtr list{g_variant_get_child_value(reply.get(), 0)};
      GVariantIter words;
      g_variant_iter_init(&words, list.get());
      const gchar* word = nullptr;
      while (g_variant_iter_loop(&words, "&s", &word)) {
        if (g_strcmp0(word, "body-markup") == 0) markup = true;
      }
      self.reads_markup_ = markup;
    }
    for (Note& note : std::exchange(self.waiting_, {}))
      self.send(std::move(note), markup);
  }

  void send(Note note, bool markup) {
    if (markup) {
      GCharPtr escaped{
          g_markup_escape_text(note.body.data(), static_cast<gssize>(note.body.size()))};
      note.body = escaped.get();
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                          g_variant_new_string(application_id_.c_str()));
    // The server finds the application's icon by its name, as installed; a
    // program run from its build tree has none in the theme and sends its
    // drawing, so the notification still shows whose it is.
    if (!icon_in_theme()) {
      if (GVariant* image = icon_image())
        g_variant_builder_add(&hints, "{sv}", "image-data", image);
    }
    // Lets the server tell which process sent it, as notification libraries do.
    g_variant_builder_add(&hints, "{sv}", "sender-pid", g_variant_new_int64(getpid()));
    GVariant* parameters = g_variant_new(
        "(@su@s@s@s@as@a{sv}i)", text_variant(application_name_), 0U, text_variant(application_id_),
        text_variant(note.title), text_variant(note.body), g_variant_new_strv(nullptr, 0),
        g_variant_builder_end(&hints), -1);
    g_dbus_connection_call(bus_.get(), service_name, service_path, service_name, "Notify",
                           parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                           call_timeout_ms, nullptr, &on_sent,
                           new Call{shared_from_this(), server_, std::move(note)});
  }

  // Asked at each notification: the theme follows icons installed meanwhile.
  bool icon_in_theme() const {
    if (gdk_screen_get_default() == nullptr) return false;
    return gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), application_id_.c_str()) != FALSE;
  }

  GVariant* icon_image() const {
    const auto bytes =
        static_cast<std::size_t>(icon_side_) * static_cast<std::size_t>(icon_side_) * 4;
    if (icon_side_ <= 0 || icon_rgba_.size() != bytes) return nullptr;
    GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon_rgba_.data(), bytes, 1);
    // Width, height, row stride, alpha, bits per sample, channels, pixels.
    return g_variant_new("(iiibii@ay)", icon_side_, icon_side_, icon_side_ * 4, TRUE, 8, 4, pixels);
  }

  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Call> call{static_cast<Call*>(data)};
    GErrorPtr error;
    GVariantPtr reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, out(error))};
    if (reply) {
      tell(call->note.on_outcome, {});
    } else {
      tell(call->note.on_outcome, std::unexpected(refusal_text(error)));
    }
  }

  std::string application_id_;
  std::string application_name_;
  int icon_side_ = 0;
  std::vector<std::uint8_t> icon_rgba_;
  GObjectPtr<GDBusConnection> bus_;
  guint watch_ = 0;
  bool connecting_ = false;
  bool asking_ = false;
  std::optional<bool> reads_markup_; // none: not known for the server there now
  unsigned server_ = 0;              // counts the servers that have left
  std::deque<Note> waiting_;
};

class DesktopNotifier final : public Notifier {
public:
  explicit DesktopNotifier(std::shared_ptr<Delivery> delivery) : delivery_(std::move(delivery)) {}

  void show(std::string_view title, std::string_view body, OnOutcome on_outcome) override {
    struct Task {
      std::shared_ptr<Delivery> delivery;
      Note note;
    };
    // Idle tasks of one priority run in the order they were added.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* task = static_cast<Task*>(data);
          task->delivery->hand_over(std::move(task->note));
          return G_SOURCE_REMOVE;
        },
        new Task{delivery_, {std::string{title}, std::string{body}, std::move(on_outcome)}},
        [](gpointer data) { delete static_cast<Task*>(data); });
  }

private:
  std::shared_ptr<Delivery> delivery_;
};

} // namespace
} // namespace larkspire::platform::linux_backend

namespace larkspire::platform {

std::unique_ptr<Notifier> make_desktop_notifier(std::string_view application_id,
                                                std::string_view application_name,
                                                NotifierIcon icon) {
  return std::make_unique<linux_backend::DesktopNotifier>(std::make_shared<linux_backend::Delivery>(
      std::string{application_id}, std::string{application_name}, icon));
}

} // namespace larkspire::platform
