#pragma once
// The tray menu's items and what choosing one of them means.

#include "platform/tray.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace larkspire::host {

// Each line a disabled item "status-0", "status-1", ...; a separator;
// "open" / "Open Larkspire"; "quit" / "Quit".
std::vector<platform::TrayMenuItem> tray_menu_items(const std::vector<std::string>& lines);

enum class TrayMenuAction { open_window, quit, none, unknown_item };

TrayMenuAction tray_menu_action(std::string_view id);

} // namespace larkspire::host
