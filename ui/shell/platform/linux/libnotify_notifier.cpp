#include "platform/linux/glib_handles.hpp"
#include "platform/notifier.hpp"

#include <gio/gio.h>
#include <libnotify/notify.h>

namespace larkspire::platform {
namespace {

// Whether the server reads bodies as markup, in which case text must be
// escaped to be shown as it is.
bool server_reads_markup() {
  GList* caps = notify_get_server_caps();
  bool markup = false;
  for (GList* c = caps; c != nullptr; c = c->next) {
    if (g_strcmp0(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
  }
  g_list_free_full(caps, g_free);
  return markup;
}

class DesktopNotifier final : public Notifier {
public:
  explicit DesktopNotifier(std::string application_id)
      : application_id_(std::move(application_id)) {}

  std::expected<void, std::string> show(std::string_view title, std::string_view body) override {
    const std::string title_text{title};
    std::string body_text{body};
    if (server_reads_markup()) {
      linux_desktop::GCharPtr escaped{
          g_markup_escape_text(body_text.data(), static_cast<gssize>(body_text.size()))};
      body_text = escaped.get();
    }
    linux_desktop::GObjectPtr<NotifyNotification> notification{
        notify_notification_new(title_text.c_str(), body_text.c_str(), nullptr)};
    if (!notification) return std::unexpected(std::string{"the notification could not be made"});
    notify_notification_set_hint_string(notification.get(), "desktop-entry",
                                        application_id_.c_str());
    GError* raw = nullptr;
    const gboolean shown = notify_notification_show(notification.get(), &raw);
    linux_desktop::GErrorPtr error{raw};
    if (!shown) {
      // The service's own words, without GDBus's "GDBus.Error:NAME: " prefix.
      if (error && g_dbus_error_is_remote_error(error.get())) {
        g_dbus_error_strip_remote_error(error.get());
      }
      return std::unexpected(error ? std::string{error->message}
                                   : std::string{"the notification service refused"});
    }
    return {};
  }

private:
  std::string application_id_;
};

// libnotify warns on standard error when no notification server answers; the
// refusal is already logged as one line of ours with the server's error.
void drop_library_warning(const gchar* /*domain*/, GLogLevelFlags /*level*/,
                          const gchar* /*message*/, gpointer /*data*/) {}

} // namespace

std::unique_ptr<Notifier> make_desktop_notifier(std::string_view application_id,
                                                std::string_view application_name) {
  if (!notify_is_initted()) {
    g_log_set_handler("libnotify",
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                      drop_library_warning, nullptr);
    notify_init(std::string{application_name}.c_str());
  }
  return std::make_unique<DesktopNotifier>(std::string{application_id});
}

} // namespace larkspire::platform
