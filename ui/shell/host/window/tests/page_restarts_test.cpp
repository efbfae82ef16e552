/*
 * Checks PageRestarts::allow against tables of page endings: each case feeds its times to a fresh
 * PageRestarts and expects an ending refused only when three others came less than a minute before
 * it.
 */
#include "host/window/page_restarts.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace larkspire::host {
namespace {

using std::chrono::milliseconds;

struct Case {
  std::string name;
  // Each ending, in milliseconds, with whether the page may load again.
  std::vector<std::pair<long, bool>> endings;
};

TEST(PageRestarts, ThePageLoadsAgainUntilItHasEndedMoreThanThreeTimesInAMinute) {
  const std::vector<Case> cases{
      {"three at once", {{0, true}, {0, true}, {0, true}}},
      {"a fourth within the minute", {{0, true}, {1'000, true}, {2'000, true}, {59'999, false}}},
      {"a fourth as the first leaves the minute",
       {{0, true}, {1'000, true}, {2'000, true}, {60'000, true}}},
      {"every 30 s, for ever",
       {{0, true}, {30'000, true}, {60'000, true}, {90'000, true}, {120'000, true}}},
      {"every 20 s: four in a minute",
       {{0, true}, {20'000, true}, {40'000, true}, {59'000, false}}},
      {"a burst after a quiet hour",
       {{0, true}, {3'600'000, true}, {3'600'100, true}, {3'600'200, true}, {3'600'300, false}}},
  };
  for (const auto& [name, endings] : cases) {
    PageRestarts restarts;
    for (const auto& [at, allowed] : endings) {
      // At 60'000 the ending at 0 is a full minute old and no longer counts, so the fourth is
      // allowed; at 59'999 it still counts and is refused.
      EXPECT_EQ(restarts.allow(milliseconds{at}), allowed) << name << ", at " << at << " ms";
    }
  }
}

} // namespace
} // namespace larkspire::host
