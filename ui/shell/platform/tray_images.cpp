/*
 * Chooses the image for a square: the first pass keeps the largest side not above it, and only
 * when none qualifies does the second pass take the smallest.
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

} // namespace larkspire::platform
