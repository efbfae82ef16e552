/*
 * Checks tray_image_for_side on four sizes given out of order against the side each requested
 * square should get, and checks it on an empty set.
 */
#include "platform/tray.hpp"

#include <array>
#include <gtest/gtest.h>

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
  // Between sizes the smaller one wins, so 31 gets 22; 15, 0 and -1 fit nothing and fall back to
  // the smallest, 16.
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

} // namespace
} // namespace larkspire::platform
