/*
 * Tests the choice of image for a side, and tests that TrayImageCopy holds its own pixels through
 * copy and move and drops images whose byte count does not match their side.
 */
#include "platform/tray.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace larkspire::platform {
namespace {

TEST(TrayImageForSide, TheLargestThatFitsOrElseTheSmallest) {
  // Out of order on purpose: the choice does not lean on the order.
  const std::array<TrayImage, 4> images{TrayImage{22, {}}, TrayImage{16, {}}, TrayImage{48, {}},
                                        TrayImage{32, {}}};
  struct Case {
    int side;
    int chosen;
  };
  const Case cases[] = {
      {16, 16}, {18, 16}, {22, 22}, {24, 22}, {31, 22}, {32, 32},
      {47, 32}, {48, 48}, {96, 48}, {15, 16}, {0, 16},  {-1, 16},
  };
  for (const auto& c : cases) {
    const TrayImage* image = tray_image_for_side(images, c.side);
    ASSERT_NE(image, nullptr) << c.side;
    EXPECT_EQ(image->side, c.chosen) << c.side;
  }
  EXPECT_EQ(tray_image_for_side({}, 24), nullptr);
}

TEST(TrayImageCopy, KeepsItsOwnPixelsAndLeavesOutImagesThatDoNotFillTheirSide) {
  // 2 x 2 pixels at 4 bytes each is 16 bytes, exactly what side 2 needs, so this image is kept.
  std::vector<std::uint8_t> two(2 * 2 * 4, 7);
  // 35 bytes where side 3 needs 36, so this image is left out.
  std::vector<std::uint8_t> short_by_one(3 * 3 * 4 - 1, 9);
  std::vector<std::uint8_t> one(1 * 1 * 4, 5);
  TrayImageCopy copy;
  {
    // Side 0 is left out too, so of four images only sides 2 and 1 remain, in their given order.
    const std::array<TrayImage, 4> given{TrayImage{2, two}, TrayImage{3, short_by_one},
                                         TrayImage{0, {}}, TrayImage{1, one}};
    copy = TrayImageCopy{given};
  }
  // Zeroing the sources after the copy shows the copy does not view them: the checks below still
  // expect 7 and 5.
  two.assign(two.size(), 0);
  one.assign(one.size(), 0);
  // Copied and moved copies hold the same pixels, not views of the source.
  const TrayImageCopy copied = copy;
  const TrayImageCopy moved = std::move(copy);
  for (const TrayImageCopy* held : {&copied, &moved}) {
    ASSERT_EQ(held->images().size(), 2U);
    EXPECT_EQ(held->images()[0].side, 2);
    EXPECT_EQ(
        std::vector<std::uint8_t>(held->images()[0].rgba.begin(), held->images()[0].rgba.end()),
        std::vector<std::uint8_t>(16, 7));
    EXPECT_EQ(held->images()[1].side, 1);
    EXPECT_EQ(held->images()[1].rgba[0], 5);
  }
}

} // namespace
} // namespace larkspire::platform
