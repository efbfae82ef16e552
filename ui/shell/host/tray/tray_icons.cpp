/*
 * Turns the hand-drawn tray designs into RGBA buffers, one pixel code at a time, in each state's
 * colour. Every state's images at all five sides are rendered once, on first use, into a static
 * table. The tray receives views into those buffers, so they last for the life of the process.
 */
#include "host/tray/tray_icons.hpp"

#include "host/tray/tray_icon_designs.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace larkspire::host {
namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel with_alpha(Rgb c, std::uint8_t alpha) {
  return {c.red, c.green, c.blue, alpha};
}

// The sum is computed in int, so 255+255 cannot wrap. For 17, (17+255)/2 = 136.
std::uint8_t half(std::uint8_t c) {
  return static_cast<std::uint8_t>((c + 255) / 2);
}
std::uint8_t quarter(std::uint8_t c) {
  // This moves a quarter of the way to white. For 17, 17+238/4 = 17+59 = 76.
  return static_cast<std::uint8_t>(c + (255 - c) / 4);
}

Pixel pixel_of(char code, Rgb c) {
  switch (code) {
  case 'A':
    return with_alpha(c, 63);
  case 'B':
    return with_alpha(c, 127);
  case 'C':
    return with_alpha(c, 255);
  case 'H':
    return {half(c.red), half(c.green), half(c.blue), 255};
  case 'Q':
    return {quarter(c.red), quarter(c.green), quarter(c.blue), 255};
  case 'W':
    return {255, 255, 255, 255};
  // '.' and any unknown code give transparent black.
  default:
    return {0, 0, 0, 0};
  }
}

std::span<const std::string_view> design_of(int side) {
  switch (side) {
  case 16:
    return tray_designs::side_16;
  case 22:
    return tray_designs::side_22;
  case 24:
    return tray_designs::side_24;
  case 32:
    return tray_designs::side_32;
  case 48:
    return tray_designs::side_48;
  // An empty span makes render_tray_image return an empty vector.
  default:
    return {};
  }
}

constexpr std::size_t side_count = tray_image_sides.size();

// One state's drawings and the views the tray is handed.
struct StateImages {
  // pixels owns the bytes, and images[i] is built from pixels[i] for the same side.
  std::array<std::vector<std::uint8_t>, side_count> pixels;
  std::array<platform::TrayImage, side_count> images;

  explicit StateImages(TrayState state) {
    for (std::size_t i = 0; i < side_count; ++i) {
      pixels[i] = render_tray_image(tray_state_colour(state), tray_image_sides[i]);
      images[i] = {tray_image_sides[i], pixels[i]};
    }
  }
};

const StateImages& state_images(TrayState state) {
  // A function-local static is built once, on the first call, with thread-safe initialisation. The
  // array order must match the enum's values for the index below.
  static const std::array<StateImages, 4> all{
      StateImages{TrayState::Observing},
      StateImages{TrayState::Attention},
      StateImages{TrayState::Unreachable},
      StateImages{TrayState::Stalled},
  };
  return all[static_cast<std::size_t>(state)];
}

} // namespace

Rgb tray_state_colour(TrayState state) {
  switch (state) {
  case TrayState::Observing:
    return {17, 115, 212};
  case TrayState::Attention:
    return {217, 119, 6};
  case TrayState::Unreachable:
    return {107, 114, 128};
  case TrayState::Stalled:
    return {124, 58, 237};
  }
  // This is reached only by a value outside the four enumerators, which is given the Stalled
  // colour.
  return {124, 58, 237};
}

std::vector<std::uint8_t> render_tray_image(Rgb colour, int side) {
  const auto design = design_of(side);
  std::vector<std::uint8_t> image;
  // Each design has side rows of side codes, so side*side*4 bytes are reserved.
  image.reserve(design.size() * design.size() * 4);
  for (const auto row : design) {
    for (const char code : row) {
      const Pixel p = pixel_of(code, colour);
      image.insert(image.end(), {p.r, p.g, p.b, p.a});
    }
  }
  return image;
}

platform::TrayImages tray_images(TrayState state) {
  return state_images(state).images;
}

// A linear search over the five sides. A side that is not listed gives an empty span.
std::span<const std::uint8_t> tray_image(TrayState state, int side) {
  for (const auto& image : tray_images(state)) {
    if (image.side == side) return image.rgba;
  }
  return {};
}

} // namespace larkspire::host
