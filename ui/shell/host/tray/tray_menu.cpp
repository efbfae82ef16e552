/*
 * Builds the tray menu from status lines and maps a chosen item's id back to an action. Both
 * functions rely on the same "status-", "open" and "quit" ids, so an id changed in one must be
 * changed in the other.
 */
#include "host/tray/tray_menu.hpp"

#include <string>

namespace larkspire::host {

std::vector<platform::TrayMenuItem> tray_menu_items(const std::vector<std::string>& lines) {
  std::vector<platform::TrayMenuItem> items;
  // The three extra slots are for the separator and the two fixed items that follow the lines.
  items.reserve(lines.size() + 3);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    items.push_back({.separator = false,
                     .id = "status-" + std::to_string(i),
                     .text = lines[i],
                     .enabled = false});
  }
  items.push_back({.separator = true, .id = {}, .text = {}, .enabled = true});
  items.push_back({.separator = false, .id = "open", .text = "Open Larkspire", .enabled = true});
  items.push_back({.separator = false, .id = "quit", .text = "Quit", .enabled = true});
  return items;
}

TrayMenuAction tray_menu_action(std::string_view id) {
  if (id == "open") return TrayMenuAction::open_window;
  if (id == "quit") return TrayMenuAction::quit;
  if (id.starts_with("status-")) return TrayMenuAction::none;
  return TrayMenuAction::unknown_item;
}

} // namespace larkspire::host
