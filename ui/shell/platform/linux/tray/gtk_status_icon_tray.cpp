// GtkStatusIcon is deprecated in GTK 3 but is the one XEmbed tray client GTK
// has; it serves only on X11, where no StatusNotifierItem host shows the item.
#include "platform/linux/tray/gtk_status_icon_tray.hpp"

#include "platform/linux/glib_handles.hpp"

#include <cstring>
#include <gtk/gtk.h>
#include <vector>

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace larkspire::platform::linux_backend {
namespace {

GObjectPtr<GdkPixbuf> pixbuf_of(const TrayImage& image) {
  GObjectPtr<GdkPixbuf> pixbuf{gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.side, image.side)};
  if (!pixbuf) return pixbuf;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const auto side = static_cast<std::size_t>(image.side);
  const std::size_t row_bytes = side * 4;
  for (std::size_t y = 0; y < side; ++y) {
    std::memcpy(pixels + y * static_cast<std::size_t>(stride), image.rgba.data() + y * row_bytes,
                row_bytes);
  }
  return pixbuf;
}

class StatusIconTray final : public Tray {
public:
  explicit StatusIconTray(TrayHandlers handlers) : handlers_(std::move(handlers)) {}

  // Destroying takes the menu off its popup window; the handle then lets go
  // of the reference set_menu took.
  ~StatusIconTray() override {
    if (menu_) gtk_widget_destroy(menu_.get());
  }
  StatusIconTray(const StatusIconTray&) = delete;
  StatusIconTray& operator=(const StatusIconTray&) = delete;

  std::expected<void, std::string> start(const TrayOptions& options) {
    images_ = TrayImageCopy{options.images};
    if (images_.empty()) return std::unexpected(std::string{"the tray has no image"});
    icon_.reset(gtk_status_icon_new());
    if (!icon_) return std::unexpected(std::string{"the tray icon could not be created"});
    // The image drawn for the size the notification area gives the icon.
    g_signal_connect(icon_.get(), "size-changed", G_CALLBACK(&StatusIconTray::on_size_changed),
                     this);
    if (!show_image_for(gtk_status_icon_get_size(icon_.get()))) {
      return std::unexpected(std::string{"the tray image could not be made"});
    }
    // No gtk_status_icon_set_name: on the icon's window, already realized by
    // then, it unrealizes and realizes the window again, and the
    // ConfigureNotify that the tray's embedding brings later then thaws a
    // window that was never frozen (a Gdk-CRITICAL). The window's class stays
    // the program's, the application identifier.
    gtk_status_icon_set_title(icon_.get(), options.title.c_str());
    gtk_status_icon_set_tooltip_text(icon_.get(), options.tooltip.c_str());
    // "activate" fires on the press and twice on a double click: act on the
    // release of the first button instead.
    g_signal_connect(icon_.get(), "button-release-event", G_CALLBACK(&StatusIconTray::on_release),
                     this);
    g_signal_connect(icon_.get(), "popup-menu", G_CALLBACK(&StatusIconTray::on_popup), this);
    if (auto built = set_menu(options.menu); !built) return built;
    gtk_status_icon_set_visible(icon_.get(), TRUE);
    return {};
  }

  void set_images(TrayImages images) override {
    TrayImageCopy copies{images};
    if (copies.empty()) return;
    images_ = std::move(copies);
    show_image_for(gtk_status_icon_get_size(icon_.get()));
  }

  // The XEmbed notification area has no way to ask for attention.
  void set_needs_attention(bool) override {}

  void set_tooltip(std::string_view text) override {
    gtk_status_icon_set_tooltip_text(icon_.get(), std::string{text}.c_str());
  }

  bool shown() const override { return gtk_status_icon_is_embedded(icon_.get()) != FALSE; }

  std::expected<void, std::string> set_menu(const std::vector<TrayMenuItem>& items) override {
    if (menu_ && items == items_) return {};
    GObjectPtr<GtkWidget> menu{gtk_menu_new()};
    if (!menu) return std::unexpected(std::string{"the menu could not be created"});
    g_object_ref_sink(menu.get());
    for (const auto& entry : items) {
      GtkWidget* item = entry.separator ? gtk_separator_menu_item_new()
                                        : gtk_menu_item_new_with_label(entry.text.c_str());
      if (item == nullptr) {
        gtk_widget_destroy(menu.get());
        return std::unexpected(std::string{"a menu item could not be created"});
      }
      if (!entry.separator) {
        gtk_widget_set_sensitive(item, entry.enabled ? TRUE : FALSE);
        gtk_widget_set_name(item, entry.id.c_str());
        g_signal_connect(item, "activate", G_CALLBACK(&StatusIconTray::on_item), this);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), item);
    }
    gtk_widget_show_all(menu.get());
    if (menu_) gtk_widget_destroy(menu_.get());
    menu_ = std::move(menu);
    items_ = items;
    return {};
  }

private:
  // Before the icon is embedded its size is 0: the largest image stands in.
  bool show_image_for(int size) {
    const TrayImage* chosen = tray_image_for_side(images_.images(), size > 0 ? size : 1 << 16);
    if (chosen == nullptr) return false;
    GObjectPtr<GdkPixbuf> pixbuf = pixbuf_of(*chosen);
    if (!pixbuf) return false;
    gtk_status_icon_set_from_pixbuf(icon_.get(), pixbuf.get());
    return true;
  }

  static gboolean on_size_changed(GtkStatusIcon*, gint size, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    // TRUE: the image for that size is set, and GTK scales none itself.
    return self->show_image_for(size) ? TRUE : FALSE;
  }

  static gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    if (event->button == 1 && event->type == GDK_BUTTON_RELEASE && self->handlers_.on_activate) {
      self->handlers_.on_activate();
    }
    return FALSE;
  }

  static void on_popup(GtkStatusIcon*, guint, guint, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    if (self->menu_) gtk_menu_popup_at_pointer(GTK_MENU(self->menu_.get()), nullptr);
  }

  static void on_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<StatusIconTray*>(data);
    const std::string id = gtk_widget_get_name(GTK_WIDGET(item));
    if (self->handlers_.on_menu_item) self->handlers_.on_menu_item(id);
  }

  TrayHandlers handlers_;
  GObjectPtr<GtkStatusIcon> icon_;
  // The menu is destroyed wherever it is dropped (see the destructor).
  GObjectPtr<GtkWidget> menu_;
  std::vector<TrayMenuItem> items_;
  TrayImageCopy images_;
};

} // namespace

std::expected<std::unique_ptr<Tray>, std::string>
create_status_icon_tray(const TrayOptions& options, TrayHandlers handlers) {
  auto tray = std::make_unique<StatusIconTray>(std::move(handlers));
  if (auto started = tray->start(options); !started) return std::unexpected(started.error());
  return tray;
}

} // namespace larkspire::platform::linux_backend

G_GNUC_END_IGNORE_DEPRECATIONS
