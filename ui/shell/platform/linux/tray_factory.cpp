/*
 * Picks a tray for the desktop. It uses a StatusNotifier item when the session bus is reachable, a
 * watcher is present and the item is accepted, and falls back to the status-icon tray otherwise.
 */
#include "platform/linux/glib_handles.hpp"
#include "platform/linux/gtk_status_icon_tray.hpp"
#include "platform/linux/sni_tray.hpp"
#include "platform/tray.hpp"

namespace larkspire::platform {

std::expected<std::unique_ptr<Tray>, std::string> create_tray(TrayOptions options,
                                                              TrayHandlers handlers) {
  GError* raw = nullptr;
  linux_desktop::GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw)};
  // The wrapper frees any connection error. A failed connection leaves bus null and goes straight
  // to the fallback.
  linux_desktop::GErrorPtr error{raw};
  if (bus && linux_desktop::status_notifier_watcher_present(bus.get())) {
    // options and handlers are passed without std::move, so they are still intact for the fallback
    // below.
    if (auto tray = linux_desktop::create_status_notifier_tray(bus.get(), options, handlers)) {
      return tray;
    }
    // A watcher that refuses the item: the XEmbed area may still be there.
  }
  return linux_desktop::create_status_icon_tray(std::move(options), std::move(handlers));
}

} // namespace larkspire::platform
