#pragma once
// The notification-area icon: a 32 x 32 image, a one-line tooltip and a menu
// of plain items. Every call, and every handler, runs on the main thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::platform {

inline constexpr int tray_image_side = 32;
// Red, green, blue, alpha per pixel, rows from top to bottom.
inline constexpr std::size_t tray_image_bytes = std::size_t{32} * 32 * 4;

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
  std::span<const std::uint8_t> image; // tray_image_bytes
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
};

class Tray {
public:
  virtual ~Tray() = default;
  // The image is tray_image_bytes long.
  virtual void set_image(std::span<const std::uint8_t> rgba) = 0;
  virtual void set_tooltip(std::string_view text) = 0;
  // Replaces the menu. A menu equal to the current one is left alone, so a
  // menu the user holds open stays open.
  virtual std::expected<void, std::string> set_menu(const std::vector<TrayMenuItem>& items) = 0;
};

// Builds the tray: the desktop's StatusNotifierItem host when one is on the
// session bus, otherwise the XEmbed notification area.
std::expected<std::unique_ptr<Tray>, std::string> create_tray(TrayOptions options,
                                                              TrayHandlers handlers);

} // namespace larkspire::platform
