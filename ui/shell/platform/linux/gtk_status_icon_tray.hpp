#pragma once
// The tray in the XEmbed notification area, for desktops without a
// StatusNotifierWatcher.

#include "platform/tray.hpp"

#include <expected>
#include <memory>
#include <string>

namespace larkspire::platform::linux_desktop {

std::expected<std::unique_ptr<Tray>, std::string> create_status_icon_tray(TrayOptions options,
                                                                          TrayHandlers handlers);

} // namespace larkspire::platform::linux_desktop
