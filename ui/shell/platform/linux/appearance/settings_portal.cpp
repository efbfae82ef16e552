#include "platform/linux/appearance/settings_portal.hpp"

#include "platform/linux/glib_handles.hpp"

#include <gio/gio.h>
#include <string>
#include <utility>

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";

class PortalClient final : public SettingsPortal {
public:
  PortalClient(OnScheme on_scheme, OnSettled on_settled)
      : on_scheme_(std::move(on_scheme)), on_settled_(std::move(on_settled)),
        cancellable_(g_cancellable_new()) {}

  ~PortalClient() override {
    // Answers still on their way find the call cancelled and leave this be.
    g_cancellable_cancel(cancellable_.get());
    if (changes_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), changes_);
    if (watch_ != 0) g_bus_unwatch_name(watch_);
  }
  PortalClient(const PortalClient&) = delete;
  PortalClient& operator=(const PortalClient&) = delete;

  void start() { g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), &PortalClient::on_bus, this); }

private:
  // One read, of the portal that owned the name when it was asked.
  struct Read {
    PortalClient* self;
    std::string owner;
    bool wrapped; // Read, the one method of version 1, in place of ReadOne
  };

  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    GErrorPtr error;
    GObjectPtr<GDBusConnection> bus{g_bus_get_finish(result, out(error))};
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto& self = *static_cast<PortalClient*>(data);
    if (!bus) {
      self.settle();
      return;
    }
    self.bus_ = std::move(bus);
    // The portal publishes every namespace's changes: the bus passes on only
    // those of the appearance namespace, and only from the portal's owner.
    self.changes_ = g_dbus_connection_signal_subscribe(
        self.bus_.get(), portal_name, settings_interface, "SettingChanged", portal_path,
        appearance_namespace, G_DBUS_SIGNAL_FLAGS_NONE, &PortalClient::on_changed, &self, nullptr);
    // Started by the bus where it can be, as the portal usually is; read
    // whenever a portal takes the name, a later or a restarted one too.
    self.watch_ = g_bus_watch_name_on_connection(
        self.bus_.get(), portal_name, G_BUS_NAME_WATCHER_FLAGS_AUTO_START,
        &PortalClient::on_appeared, &PortalClient::on_vanished, &self, nullptr);
  }

  static void on_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    auto& self = *static_cast<PortalClient*>(data);
    self.owner_ = owner;
    self.read(false);
  }

  static void on_vanished(GDBusConnection*, const gchar*, gpointer data) {
    // What the last portal said stays until another says otherwise.
    auto& self = *static_cast<PortalClient*>(data);
    self.owner_.clear();
    self.settle();
  }

  void read(bool wrapped) {
    // Asked of the owner itself, so that the answer is the one watched.
    g_dbus_connection_call(
        bus_.get(), owner_.c_str(), portal_path, settings_interface, wrapped ? "Read" : "ReadOne",
        g_variant_new("(ss)", appearance_namespace, color_scheme_key), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancellable_.get(), &PortalClient::on_read,
        new Read{this, owner_, wrapped});
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Read> call{static_cast<Read*>(data)};
    GErrorPtr error;
    GVariantPtr reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, out(error))};
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    PortalClient& self = *call->self;
    if (call->owner != self.owner_) return; // that portal has gone; its successor is asked
    if (error && !call->wrapped &&
        g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
      self.read(true);
      return;
    }
    if (auto scheme = color_scheme_of_reply(reply.get())) self.on_scheme_(*scheme);
    self.settle();
  }

  static void on_changed(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                         const gchar*, GVariant* parameters, gpointer data) {
    auto& self = *static_cast<PortalClient*>(data);
    // A signal sent to this program alone passes the bus's filter whoever
    // sends it: only the portal's own count.
    if (sender == nullptr || self.owner_.empty() || self.owner_ != sender) return;
    if (auto scheme = color_scheme_of_change(parameters)) self.on_scheme_(*scheme);
  }

  void settle() {
    if (auto settled = std::exchange(on_settled_, nullptr)) settled();
  }

  OnScheme on_scheme_;
  OnSettled on_settled_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> bus_;
  guint changes_ = 0;
  guint watch_ = 0;
  std::string owner_; // the portal's unique name while one owns its name
};

} // namespace

std::unique_ptr<SettingsPortal> SettingsPortal::start(OnScheme on_scheme, OnSettled on_settled) {
  auto client = std::make_unique<PortalClient>(std::move(on_scheme), std::move(on_settled));
  client->start();
  return client;
}

} // namespace larkspire::platform::linux_backend
