#pragma once
// The tray as a StatusNotifierItem on the session bus, its menu exported with
// dbusmenu.

#include "platform/tray.hpp"

#include <expected>
#include <functional>
#include <gio/gio.h>
#include <memory>
#include <string>

namespace larkspire::platform::linux_backend {

// Whether a StatusNotifierWatcher owns its name on the bus.
bool status_notifier_watcher_present(GDBusConnection* bus);

// The item, exported and registered with every watcher that owns its name,
// now or later. It is shown while a watcher holds it and has a host;
// `on_shown_changed` hears of each answer that may change that.
std::expected<std::unique_ptr<Tray>, std::string>
create_status_notifier_tray(GDBusConnection* bus, TrayOptions options, TrayHandlers handlers,
                            std::function<void()> on_shown_changed);

} // namespace larkspire::platform::linux_backend
