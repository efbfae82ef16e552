#pragma once
// A menu exported on the session bus with dbusmenu, for a StatusNotifierItem.

#include "platform/linux/glib_handles.hpp"
#include "platform/tray.hpp"

#include <expected>
#include <functional>
#include <libdbusmenu-glib/server.h>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::platform::linux_backend {

class DbusmenuMenu {
public:
  DbusmenuMenu(const char* object_path, std::function<void(std::string_view id)> on_item);
  DbusmenuMenu(const DbusmenuMenu&) = delete;
  DbusmenuMenu& operator=(const DbusmenuMenu&) = delete;

  // Replaces the exported items; the same items again change nothing, so a
  // menu the user holds open stays open.
  std::expected<void, std::string> set_items(const std::vector<TrayMenuItem>& items);

private:
  static void on_activated(DbusmenuMenuitem* item, guint timestamp, gpointer data);

  GObjectPtr<DbusmenuServer> server_;
  std::function<void(std::string_view)> on_item_;
  std::vector<TrayMenuItem> items_;
  bool exported_ = false;
};

} // namespace larkspire::platform::linux_backend
