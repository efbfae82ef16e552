/*
 * Picks the tray image for a panel size, and builds TrayImageCopy, which owns each valid image's
 * pixels and keeps a view of them for images().
 */
#include "platform/tray.hpp"

namespace larkspire::platform {

const TrayImage* tray_image_for_side(TrayImages images, int side) {
  const TrayImage* chosen = nullptr;
  for (const TrayImage& image : images) {
    if (image.side <= side && (chosen == nullptr || image.side > chosen->side)) chosen = &image;
  }
  if (chosen != nullptr) return chosen;
  for (const TrayImage& image : images) {
    if (chosen == nullptr || image.side < chosen->side) chosen = &image;
  }
  return chosen;
}

TrayImageCopy::TrayImageCopy(TrayImages images) {
  for (const TrayImage& image : images) {
    const auto bytes =
        static_cast<std::size_t>(image.side) * static_cast<std::size_t>(image.side) * 4;
    // Side 3 needs 3 * 3 * 4 = 36 bytes; any other length, or a side of zero or less, drops the
    // image.
    if (image.side <= 0 || image.rgba.size() != bytes) continue;
    // Each image's pixels stay where they are as the outer vector grows.
    pixels_.emplace_back(image.rgba.begin(), image.rgba.end());
    views_.push_back({image.side, pixels_.back()});
  }
}

} // namespace larkspire::platform
