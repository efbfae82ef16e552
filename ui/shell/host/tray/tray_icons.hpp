#pragma once
// The tray images: one 32 x 32 RGBA design, drawn in each state's colour.

#include "host/watching/tray_state.hpp"

#include <array>
#include <cstdint>

namespace larkspire::host {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

using TrayImage = std::array<std::uint8_t, 32 * 32 * 4>;

Rgb tray_state_colour(TrayState state);

// A rounded square in the colour with a 2-pixel transparent margin and two
// white brackets facing each other in its middle.
TrayImage render_tray_image(Rgb colour);

// The image of a state, computed once.
const TrayImage& tray_image(TrayState state);

} // namespace larkspire::host
