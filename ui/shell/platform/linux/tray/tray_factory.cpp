#include "platform/linux/glib_handles.hpp"
#include "platform/linux/tray/gtk_status_icon_tray.hpp"
#include "platform/linux/tray/sni_tray.hpp"
#include "platform/log.hpp"
#include "platform/tray.hpp"

#include <cstdint>
#include <gdk/gdk.h>
#include <string>
#include <vector>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace larkspire::platform {
namespace {

bool on_x11() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
#else
  return false;
#endif
}

// The StatusNotifierItem, and on X11 the XEmbed icon while no host shows the
// item: a panel started, stopped or restarted after the program moves the
// icon from one to the other, never showing both. The XEmbed icon is made
// when it is wanted and dropped when it is not; hiding and showing it again
// would leave GTK thawing a window that was never frozen once a tray embeds
// it.
class DesktopTray final : public Tray {
public:
  DesktopTray(TrayOptions options, TrayHandlers handlers)
      : current_(std::move(options)), handlers_(std::move(handlers)) {
    keep_images(current_.images);
  }
  DesktopTray(const DesktopTray&) = delete;
  DesktopTray& operator=(const DesktopTray&) = delete;

  std::expected<void, std::string> start(GDBusConnection* bus) {
    const bool watcher = bus != nullptr && linux_backend::status_notifier_watcher_present(bus);
    if (bus != nullptr) {
      auto item = linux_backend::create_status_notifier_tray(bus, current_, handlers_,
                                                             [this] { place_fallback(); });
      // Without the item there may be no tray at all (off X11, or with no
      // XEmbed area): say why.
      if (item) {
        item_ = std::move(*item);
      } else {
        log_line("could not make the tray item: " + item.error());
      }
    }
    // With a watcher there, its answer decides; the first tray must exist.
    if (!watcher || !item_) {
      if (auto made = make_fallback(); !made) return made;
    }
    return {};
  }

  void set_images(TrayImages images) override {
    keep_images(images);
    each([&](Tray& tray) { tray.set_images(images); });
  }
  void set_needs_attention(bool needs_attention) override {
    current_.needs_attention = needs_attention;
    each([&](Tray& tray) { tray.set_needs_attention(needs_attention); });
  }
  void set_tooltip(std::string_view text) override {
    current_.tooltip = std::string{text};
    each([&](Tray& tray) { tray.set_tooltip(text); });
  }
  std::expected<void, std::string> set_menu(const std::vector<TrayMenuItem>& items) override {
    std::expected<void, std::string> result;
    each([&](Tray& tray) {
      if (auto set = tray.set_menu(items); !set && result) result = std::move(set);
    });
    if (result) current_.menu = items;
    return result;
  }
  bool shown() const override {
    return (item_ && item_->shown()) || (fallback_ && fallback_->shown());
  }

private:
  template <class F>
  void each(F&& f) {
    if (item_) f(*item_);
    if (fallback_) f(*fallback_);
  }

  // The item's shown state changed, or may have.
  void place_fallback() {
    if (item_ && item_->shown()) {
      fallback_.reset();
    } else if (!fallback_) {
      (void)make_fallback(); // a tray that cannot be made now is not shown
    }
  }

  std::expected<void, std::string> make_fallback() {
    if (!on_x11()) return {};
    auto fallback = linux_backend::create_status_icon_tray(current_, handlers_);
    if (!fallback) return std::unexpected(fallback.error());
    fallback_ = std::move(*fallback);
    return {};
  }

  // What a fallback made later is given: the images, tooltip, attention and
  // menu of the latest update.
  void keep_images(TrayImages images) {
    images_ = TrayImageCopy{images};
    current_.images = images_.images();
  }

  TrayOptions current_;
  TrayHandlers handlers_;
  TrayImageCopy images_;
  // The item's callback may drop the fallback: the item goes first.
  std::unique_ptr<Tray> fallback_;
  std::unique_ptr<Tray> item_;
};

} // namespace

std::expected<std::unique_ptr<Tray>, std::string> create_tray(TrayOptions options,
                                                              TrayHandlers handlers) {
  linux_backend::GErrorPtr error;
  linux_backend::GObjectPtr<GDBusConnection> bus{
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, linux_backend::out(error))};
  // Set-up goes on without the item, as it does when the item is refused.
  if (!bus) {
    log_line("could not reach the session bus for the tray: " +
             linux_backend::error_text(error, "no address"));
  }
  auto tray = std::make_unique<DesktopTray>(std::move(options), std::move(handlers));
  if (auto started = tray->start(bus.get()); !started) return std::unexpected(started.error());
  return tray;
}

} // namespace larkspire::platform
