#pragma once
// The tray images: one design, drawn by hand at each size a panel shows it
// at, in each state's colour.

#include "host/watching/tray_state.hpp"
#include "platform/tray.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace larkspire::host {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The sides the design is drawn at, ascending.
inline constexpr std::array<int, 5> tray_image_sides{16, 22, 24, 32, 48};

Rgb tray_state_colour(TrayState state);

// A rounded square in the colour inside a transparent margin, with two white
// brackets facing each other in its middle: side * side RGBA pixels, or
// nothing for a side the design is not drawn at.
std::vector<std::uint8_t> render_tray_image(Rgb colour, int side);

// The images of a state, one for each of tray_image_sides in that order,
// drawn once and kept for the life of the process.
platform::TrayImages tray_images(TrayState state);

// The image of a state at one of tray_image_sides; empty for another side.
std::span<const std::uint8_t> tray_image(TrayState state, int side);

} // namespace larkspire::host
