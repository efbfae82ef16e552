#pragma once
// The tray in the XEmbed notification area of an X11 desktop, for where no
// StatusNotifierItem host shows the item.

#include "platform/tray.hpp"

#include <expected>
#include <memory>
#include <string>

namespace larkspire::platform::linux_backend {

std::expected<std::unique_ptr<Tray>, std::string>
create_status_icon_tray(const TrayOptions& options, TrayHandlers handlers);

} // namespace larkspire::platform::linux_backend
