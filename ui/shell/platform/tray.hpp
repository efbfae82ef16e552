#pragma once
// The notification-area icon: one picture drawn at several sizes, a one-line
// tooltip and a menu of plain items. Every call, and every handler, runs on
// the main thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::platform {

// The icon drawn for one size: side x side pixels of red, green, blue and
// alpha, rows from top to bottom (side * side * 4 bytes).
struct TrayImage {
  int side = 0;
  std::span<const std::uint8_t> rgba;
};

// The same icon drawn at several sizes, each for its own size, in ascending
// order of side. The desktop shows the one that fits its panel.
using TrayImages = std::span<const TrayImage>;

// The image to show in a square of `side` pixels: the largest that fits, or
// the smallest when none does (the desktop then scales it down); null when
// there is none.
const TrayImage* tray_image_for_side(TrayImages images, int side);

// A tray's own copy of the images it was given, for keeping past the call;
// an image whose pixels do not fill its side is left out.
class TrayImageCopy {
public:
  TrayImageCopy() = default;
  explicit TrayImageCopy(TrayImages images);
  TrayImageCopy(const TrayImageCopy& other) : TrayImageCopy(other.images()) {}
  TrayImageCopy& operator=(const TrayImageCopy& other) {
    if (this != &other) *this = TrayImageCopy(other.images());
    return *this;
  }
  // Moved vectors keep their buffers, so the views stay valid.
  TrayImageCopy(TrayImageCopy&&) noexcept = default;
  TrayImageCopy& operator=(TrayImageCopy&&) noexcept = default;
  ~TrayImageCopy() = default;

  TrayImages images() const { return views_; }
  bool empty() const { return views_.empty(); }

private:
  std::vector<std::vector<std::uint8_t>> pixels_;
  std::vector<TrayImage> views_;
};

struct TrayMenuItem {
  bool separator = false;
  std::string id;
  std::string text;
  bool enabled = true;

  friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

struct TrayHandlers {
  // A left click, once per click, on release of the button.
  std::function<void()> on_activate;
  // A menu item chosen, by its id.
  std::function<void(std::string_view id)> on_menu_item;
};

struct TrayOptions {
  std::string id;
  std::string title;
  TrayImages images;
  bool needs_attention = false;
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
};

class Tray {
public:
  virtual ~Tray() = default;
  // The images are copied; the spans need not outlive the call.
  virtual void set_images(TrayImages images) = 0;
  // Whether the icon asks for the user's attention; desktops that collapse
  // their tray still show such an icon.
  virtual void set_needs_attention(bool needs_attention) = 0;
  virtual void set_tooltip(std::string_view text) = 0;
  // Whether the desktop shows the icon now: a StatusNotifierItem host has the
  // item, or an XEmbed notification area has embedded it.
  virtual bool shown() const = 0;
  // Replaces the menu. A menu equal to the current one is left alone, so a
  // menu the user holds open stays open.
  virtual std::expected<void, std::string> set_menu(const std::vector<TrayMenuItem>& items) = 0;
};

// Builds the tray: a StatusNotifierItem, shown by the desktop's host whenever
// one is registered with a watcher on the session bus (also one that starts
// later), and on X11 the XEmbed notification area's icon while no such host
// shows the item. With neither the tray exists but is not shown.
std::expected<std::unique_ptr<Tray>, std::string> create_tray(TrayOptions options,
                                                              TrayHandlers handlers);

} // namespace larkspire::platform
