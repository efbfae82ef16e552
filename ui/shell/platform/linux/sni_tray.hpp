#pragma once
// The tray as a StatusNotifierItem on the session bus, its menu exported with
// dbusmenu.

#include "platform/tray.hpp"

#include <expected>
#include <gio/gio.h>
#include <memory>
#include <string>

namespace larkspire::platform::linux_desktop {

// Whether a StatusNotifierWatcher owns its name on the bus.
bool status_notifier_watcher_present(GDBusConnection* bus);

std::expected<std::unique_ptr<Tray>, std::string>
create_status_notifier_tray(GDBusConnection* bus, TrayOptions options, TrayHandlers handlers);

} // namespace larkspire::platform::linux_desktop
