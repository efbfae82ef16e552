/*
 * Checks the tray icon pixels that tray_icons.cpp draws from the hand-made designs. Small helpers
 * read one RGBA pixel from a flat side*side*4 buffer, with 32 as the default side. The tests check
 * sample pixels and the blend arithmetic, transparent margins, symmetry in both mirror directions,
 * identical alpha across states, every run of the bracket rows at 32, and the stroke geometry at
 * the other sides.
 */
#include "host/tray/tray_icons.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <span>

namespace larkspire::host {
namespace {

using Rgba = std::array<int, 4>;

// Pixels are stored row by row, four bytes each. For side 32, x 5 and y 2, the index is (2*32+5)*4
// = 276.
Rgba at(std::span<const std::uint8_t> image, int side, int x, int y) {
  const auto i = static_cast<std::size_t>((y * side + x) * 4);
  return {image[i], image[i + 1], image[i + 2], image[i + 3]};
}

Rgba at(std::span<const std::uint8_t> image, int x, int y) {
  return at(image, 32, x, y);
}

// This shadows host::tray_image inside this file and fixes the side at 32. The two-argument form
// must be called with host:: to reach another side.
std::span<const std::uint8_t> tray_image(TrayState state) {
  return host::tray_image(state, 32);
}

constexpr std::array all_states{TrayState::Observing, TrayState::Attention, TrayState::Unreachable,
                                TrayState::Stalled};

TEST(TrayImages, PixelsOfEachStateCarryItsColourAndBlends) {
  struct Case {
    TrayState state;
    int x, y;
    Rgba expected;
  };
  // Blends traced for Observing (17,115,212): H is ((17+255)/2, (115+255)/2, (212+255)/2) =
  // (136,185,233), and Q is 17+(255-17)/4 = 76, 115+35 = 150 and 212+10 = 222. For Attention
  // (217,119,6), H gives (236,187,130).
  const Case cases[] = {
      {TrayState::Observing, 5, 2, {17, 115, 212, 63}},     // A, corner fringe
      {TrayState::Observing, 6, 2, {17, 115, 212, 127}},    // B
      {TrayState::Observing, 7, 2, {17, 115, 212, 255}},    // C
      {TrayState::Observing, 4, 2, {0, 0, 0, 0}},           // outside the corner
      {TrayState::Observing, 2, 5, {17, 115, 212, 63}},     // A on the left edge
      {TrayState::Observing, 2, 6, {17, 115, 212, 127}},    // B
      {TrayState::Observing, 8, 9, {136, 185, 233, 255}},   // H, outer edge of "["
      {TrayState::Observing, 10, 15, {255, 255, 255, 255}}, // W, stroke of "["
      {TrayState::Observing, 14, 12, {76, 150, 222, 255}},  // Q, end of an arm
      {TrayState::Observing, 15, 15, {17, 115, 212, 255}},  // C between the brackets
      {TrayState::Attention, 23, 9, {236, 187, 130, 255}},  // H, outer edge of "]"
      {TrayState::Attention, 17, 19, {226, 153, 68, 255}},  // Q
      {TrayState::Unreachable, 29, 7, {107, 114, 128, 255}},
      {TrayState::Unreachable, 30, 7, {0, 0, 0, 0}},
      {TrayState::Stalled, 14, 19, {156, 107, 241, 255}}, // Q
      {TrayState::Stalled, 12, 12, {189, 156, 246, 255}}, // H inside the arm
      {TrayState::Stalled, 26, 29, {124, 58, 237, 63}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(tray_image(c.state), c.x, c.y), c.expected)
        << tray_state_name(c.state) << " at " << c.x << "," << c.y;
  }
}

// Rows and columns 0, 1, 30 and 31 form the 2-pixel margin. The symmetry loop compares each pixel
// with its mirror at 31-x and at 31-y.
TEST(TrayImages, MarginIsTransparentAndDesignIsMirrorSymmetric) {
  for (const auto state : all_states) {
    const auto& image = tray_image(state);
    for (int i = 0; i < 32; ++i) {
      for (const int edge : {0, 1, 30, 31}) {
        EXPECT_EQ(at(image, i, edge), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(at(image, edge, i), (Rgba{0, 0, 0, 0}));
      }
    }
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        ASSERT_EQ(at(image, x, y), at(image, 31 - x, y)) << x << "," << y;
        ASSERT_EQ(at(image, x, y), at(image, x, 31 - y)) << x << "," << y;
      }
    }
  }
}

// Only the alpha bytes are compared, starting at offset 3 with a step of 4. The final check makes
// sure the colours actually differ between two states.
TEST(TrayImages, StatesDifferOnlyInColour) {
  const auto& first = tray_image(TrayState::Observing);
  for (const auto state : all_states) {
    const auto& image = tray_image(state);
    for (std::size_t i = 3; i < image.size(); i += 4)
      ASSERT_EQ(image[i], first[i]) << i;
  }
  EXPECT_FALSE(
      std::ranges::equal(tray_image(TrayState::Observing), tray_image(TrayState::Stalled)));
}

// expect_row paints the expected codes into 32 slots, leaving '.' everywhere else. It derives each
// wanted RGBA from the Unreachable colour with the same formulas the renderer uses, then compares
// the whole row.
TEST(TrayImages, BracketRowsMatchTheDesignRuns) {
  // Runs of (code, first x, last x) per row group.
  struct Run {
    char code;
    int from, to;
  };
  const auto expect_row = [](int y, std::initializer_list<Run> runs) {
    const auto& image = tray_image(TrayState::Unreachable);
    const Rgb c = tray_state_colour(TrayState::Unreachable);
    std::array<char, 32> codes;
    codes.fill('.');
    for (const auto& r : runs)
      for (int x = r.from; x <= r.to; ++x)
        codes[static_cast<std::size_t>(x)] = r.code;
    for (int x = 0; x < 32; ++x) {
      const Rgba p = at(image, x, y);
      Rgba want{0, 0, 0, 0};
      switch (codes[static_cast<std::size_t>(x)]) {
      case 'C':
        want = {c.red, c.green, c.blue, 255};
        break;
      case 'W':
        want = {255, 255, 255, 255};
        break;
      case 'H':
        // Integer halving toward white. For grey (107,114,128), this gives (181,184,191).
        want = {(c.red + 255) / 2, (c.green + 255) / 2, (c.blue + 255) / 2, 255};
        break;
      case 'Q':
        want = {c.red + (255 - c.red) / 4, c.green + (255 - c.green) / 4,
                c.blue + (255 - c.blue) / 4, 255};
        break;
      default:
        break;
      }
      EXPECT_EQ(p, want) << "row " << y << " x " << x;
    }
  };
  // These rows hold the top and bottom arms, where the white runs 9–13 and 18–22 sit between H
  // edges.
  for (const int y : {9, 10, 11, 20, 21, 22}) {
    expect_row(y, {{'C', 2, 7},
                   {'H', 8, 8},
                   {'W', 9, 13},
                   {'H', 14, 14},
                   {'C', 15, 16},
                   {'H', 17, 17},
                   {'W', 18, 22},
                   {'H', 23, 23},
                   {'C', 24, 29}});
  }
  // These rows hold the arms' inner corners: H runs next to the strokes, and a Q pixel where each
  // arm ends beside the gap.
  for (const int y : {12, 19}) {
    expect_row(y, {{'C', 2, 7},
                   {'H', 8, 8},
                   {'W', 9, 11},
                   {'H', 12, 13},
                   {'Q', 14, 14},
                   {'C', 15, 16},
                   {'Q', 17, 17},
                   {'H', 18, 19},
                   {'W', 20, 22},
                   {'H', 23, 23},
                   {'C', 24, 29}});
  }
  // Between the arms only the 3-wide strokes stay white. Columns 12–19 are plain colour.
  for (int y = 13; y <= 18; ++y) {
    expect_row(y, {{'C', 2, 7},
                   {'H', 8, 8},
                   {'W', 9, 11},
                   {'C', 12, 19},
                   {'W', 20, 22},
                   {'H', 23, 23},
                   {'C', 24, 29}});
  }
}

// Each rgba holds side*side*4 bytes, for example 16*16*4 = 1024. A side with no design, such as 20
// or 64, gives an empty result.
TEST(TrayImages, EverySideIsDrawnInEveryStateInAscendingOrder) {
  for (const auto state : all_states) {
    const auto images = tray_images(state);
    ASSERT_EQ(images.size(), tray_image_sides.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
      EXPECT_EQ(images[i].side, tray_image_sides[i]);
      EXPECT_EQ(images[i].rgba.size(), std::size_t(images[i].side * images[i].side * 4));
    }
  }
  EXPECT_TRUE(render_tray_image({1, 2, 3}, 20).empty());
  EXPECT_TRUE(host::tray_image(TrayState::Observing, 64).empty());
}

// What a panel shows at each size: the rounded square in the state's colour,
// symmetric both ways, two white brackets whose strokes and arms are at
// least two pixels thick of pure white on pure colour (drawn for the size,
// not scaled: no blend inside them), and a transparent margin.
TEST(TrayImages, EachSideKeepsTheDesignWithCrispStrokes) {
  // Example for side 16: margin 1, the "[" stroke in columns 4–5 of the middle row 8, and its top
  // arm starting at row 4.
  struct Case {
    int side;
    int margin;
    int stroke_left; // first column of the "[" stroke
    int stroke;      // its width, also the arms' thickness
    int mark_top;    // first row of the brackets
  };
  const Case cases[] = {
      {16, 1, 4, 2, 4},
      {22, 1, 6, 2, 6},
      {24, 1, 7, 2, 6},
      {48, 3, 13, 5, 13},
  };
  const Rgba white{255, 255, 255, 255};
  for (const auto state : all_states) {
    const Rgb c = tray_state_colour(state);
    const Rgba colour{c.red, c.green, c.blue, 255};
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string{tray_state_name(state)} + " at " + std::to_string(k.side));
      const auto image = host::tray_image(state, k.side);
      // An empty image for a listed side would fail here, before any pixel is read.
      ASSERT_EQ(image.size(), std::size_t(k.side * k.side * 4));
      const int last = k.side - 1;
      for (int i = 0; i < k.side; ++i) {
        for (int edge = 0; edge < k.margin; ++edge) {
          EXPECT_EQ(at(image, k.side, i, edge)[3], 0);
          EXPECT_EQ(at(image, k.side, edge, i)[3], 0);
        }
      }
      for (int y = 0; y < k.side; ++y) {
        for (int x = 0; x < k.side; ++x) {
          ASSERT_EQ(at(image, k.side, x, y), at(image, k.side, last - x, y)) << x << "," << y;
          ASSERT_EQ(at(image, k.side, x, y), at(image, k.side, x, last - y)) << x << "," << y;
        }
      }
      // The square's middle row, left edge to the middle: colour, then the
      // "[" stroke in white, then colour up to the gap.
      const int middle = k.side / 2;
      EXPECT_EQ(at(image, k.side, k.margin, middle), colour);
      EXPECT_EQ(at(image, k.side, k.stroke_left - 1, middle), colour);
      for (int x = k.stroke_left; x < k.stroke_left + k.stroke; ++x)
        EXPECT_EQ(at(image, k.side, x, middle), white) << x;
      for (int x = k.stroke_left + k.stroke; x < middle; ++x)
        EXPECT_EQ(at(image, k.side, x, middle), colour) << x;
      // The top arm: white from the stroke to its end, colour above it.
      EXPECT_EQ(at(image, k.side, k.stroke_left, k.mark_top - 1), colour);
      for (int y = k.mark_top; y < k.mark_top + k.stroke; ++y)
        EXPECT_EQ(at(image, k.side, k.stroke_left + k.stroke, y), white) << y;
      // Only the four codes of a crisp drawing: no blend with white.
      for (int y = 0; y < k.side; ++y) {
        for (int x = 0; x < k.side; ++x) {
          const Rgba p = at(image, k.side, x, y);
          // Transparent pixels and the A and B fringes pass, because they keep the pure colour's
          // RGB. Side 32 is not among the cases because its design uses H and Q blends.
          const bool plain =
              p == white || p[3] == 0 || (p[0] == c.red && p[1] == c.green && p[2] == c.blue);
          ASSERT_TRUE(plain) << x << "," << y;
        }
      }
    }
  }
}

TEST(TrayImages, StatesDifferOnlyInColourAtEverySide) {
  // The alpha layout must match Observing at every listed side, not just at 32.
  for (const int side : tray_image_sides) {
    const auto first = host::tray_image(TrayState::Observing, side);
    for (const auto state : all_states) {
      const auto image = host::tray_image(state, side);
      for (std::size_t i = 3; i < image.size(); i += 4)
        ASSERT_EQ(image[i], first[i]) << side << " " << i;
    }
  }
}

} // namespace
} // namespace larkspire::host
