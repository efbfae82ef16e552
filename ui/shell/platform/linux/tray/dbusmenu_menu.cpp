/*
 * Exports a tray menu over dbusmenu. set_items builds a fresh tree of items under a new root and
 * hands it to the server, skipping the rebuild when an equal list was already exported. Activating
 * an item calls on_item with the id stored on that item.
 */
#include "platform/linux/tray/dbusmenu_menu.hpp"

#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* id_key = "larkspire-item-id";

} // namespace

DbusmenuMenu::DbusmenuMenu(const char* object_path,
                           std::function<void(std::string_view id)> on_item)
    : server_(dbusmenu_server_new(object_path)), on_item_(std::move(on_item)) {}

std::expected<void, std::string> DbusmenuMenu::set_items(const std::vector<TrayMenuItem>& items) {
  // The constructor's server may be null, and then nothing can be exported.
  if (!server_) return std::unexpected(std::string{"the menu could not be exported"});
  // exported_ stays false until one export succeeds, so an equal list is still built the first
  // time.
  if (exported_ && items == items_) return {};

  GObjectPtr<DbusmenuMenuitem> root{dbusmenu_menuitem_new()};
  if (!root) return std::unexpected(std::string{"the menu could not be created"});
  // A failure inside this loop returns before set_root, leaving the tree already exported and
  // items_ as they were.
  for (const auto& entry : items) {
    GObjectPtr<DbusmenuMenuitem> item{dbusmenu_menuitem_new()};
    if (!item) return std::unexpected(std::string{"a menu item could not be created"});
    if (entry.separator) {
      dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_TYPE,
                                     DBUSMENU_CLIENT_TYPES_SEPARATOR);
    } else {
      dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_LABEL, entry.text.c_str());
      dbusmenu_menuitem_property_set_bool(item.get(), DBUSMENU_MENUITEM_PROP_ENABLED,
                                          entry.enabled ? TRUE : FALSE);
      // The id is copied with g_strdup and freed by g_free when the item goes, so it does not
      // depend on the lifetime of items.
      g_object_set_data_full(G_OBJECT(item.get()), id_key, g_strdup(entry.id.c_str()), g_free);
      // The handler receives this as its data, so the DbusmenuMenu must outlive the items it
      // exported; separators get neither an id nor a handler.
      g_signal_connect(item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                       G_CALLBACK(&DbusmenuMenu::on_activated), this);
    }
    if (!dbusmenu_menuitem_child_append(root.get(), item.get())) {
      return std::unexpected("the menu item " + entry.id + " could not be added");
    }
  }
  dbusmenu_server_set_root(server_.get(), root.get());
  items_ = items;
  exported_ = true;
  return {};
}

void DbusmenuMenu::on_activated(DbusmenuMenuitem* item, guint, gpointer data) {
  auto* self = static_cast<DbusmenuMenu*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), id_key));
  // An item without a stored id, or a menu without a callback, is ignored.
  if (id != nullptr && self->on_item_) self->on_item_(id);
}

} // namespace larkspire::platform::linux_backend
