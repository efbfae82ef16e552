#include "host/tray/tray_icons.hpp"

#include <cstddef>
#include <string_view>

namespace larkspire::host {
namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel with_alpha(Rgb c, std::uint8_t alpha) {
  return {c.red, c.green, c.blue, alpha};
}

std::uint8_t half(std::uint8_t c) {
  return static_cast<std::uint8_t>((c + 255) / 2);
}
std::uint8_t quarter(std::uint8_t c) {
  return static_cast<std::uint8_t>(c + (255 - c) / 4);
}

// One row as runs of pixel codes: '.' transparent, 'A' alpha 63, 'B' alpha
// 127, 'C' opaque colour, 'H' half blend with white, 'Q' quarter blend,
// 'W' white. Each row is 32 codes.
constexpr std::array<std::string_view, 32> design{
    "................................", // 0
    "................................", // 1
    ".....ABCCCCCCCCCCCCCCCCCCBA.....", // 2
    "....BCCCCCCCCCCCCCCCCCCCCCCB....", // 3
    "...BCCCCCCCCCCCCCCCCCCCCCCCCB...", // 4
    "..ACCCCCCCCCCCCCCCCCCCCCCCCCCA..", // 5
    "..BCCCCCCCCCCCCCCCCCCCCCCCCCCB..", // 6
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 7
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 8
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 9
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 10
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 11
    "..CCCCCCHWWWHHQCCQHHWWWHCCCCCC..", // 12
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 13
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 14
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 15
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 16
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 17
    "..CCCCCCHWWWCCCCCCCCWWWHCCCCCC..", // 18
    "..CCCCCCHWWWHHQCCQHHWWWHCCCCCC..", // 19
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 20
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 21
    "..CCCCCCHWWWWWHCCHWWWWWHCCCCCC..", // 22
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 23
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", // 24
    "..BCCCCCCCCCCCCCCCCCCCCCCCCCCB..", // 25
    "..ACCCCCCCCCCCCCCCCCCCCCCCCCCA..", // 26
    "...BCCCCCCCCCCCCCCCCCCCCCCCCB...", // 27
    "....BCCCCCCCCCCCCCCCCCCCCCCB....", // 28
    ".....ABCCCCCCCCCCCCCCCCCCBA.....", // 29
    "................................", // 30
    "................................", // 31
};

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
  default:
    return {0, 0, 0, 0};
  }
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
  return {124, 58, 237};
}

TrayImage render_tray_image(Rgb colour) {
  TrayImage image{};
  std::size_t at = 0;
  for (const auto row : design) {
    for (const char code : row) {
      const Pixel p = pixel_of(code, colour);
      image[at++] = p.r;
      image[at++] = p.g;
      image[at++] = p.b;
      image[at++] = p.a;
    }
  }
  return image;
}

const TrayImage& tray_image(TrayState state) {
  static const std::array<TrayImage, 4> images{
      render_tray_image(tray_state_colour(TrayState::Observing)),
      render_tray_image(tray_state_colour(TrayState::Attention)),
      render_tray_image(tray_state_colour(TrayState::Unreachable)),
      render_tray_image(tray_state_colour(TrayState::Stalled)),
  };
  return images[static_cast<std::size_t>(state)];
}

} // namespace larkspire::host
