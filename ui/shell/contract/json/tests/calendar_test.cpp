/*
 * Checks the calendar conversions between civil dates and day counts from 1970-01-01. It does so
 * against fixed known pairs, through a day-by-day round trip over one full 400-year cycle, and by
 * checking which dates is_valid_civil_date accepts.
 */
#include "contract/json/calendar.hpp"

#include <gtest/gtest.h>

namespace larkspire::contract {
namespace {

struct CalendarCase {
  std::int64_t year;
  unsigned month;
  unsigned day;
  std::int64_t days;
};

TEST(Calendar, KnownDatesMapToTheirDayCountsAndBack) {
  // The cases cover the epoch and the day before it, leap days in 2000 and 1600 (centuries
  // divisible by 400), the day after 1900's non-leap February, and the years 0 and 9999 at the
  // edges.
  const CalendarCase cases[] = {
      {1970, 1, 1, 0},     {1969, 12, 31, -1},      {2000, 2, 29, 11016},
      {2000, 3, 1, 11017}, {2024, 5, 1, 19844},     {1900, 3, 1, -25508},
      {0, 1, 1, -719528},  {9999, 12, 31, 2932896}, {1600, 2, 29, -135081},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(civil_from_days(c.days), (CivilDate{c.year, c.month, c.day})) << c.days;
  }
}

TEST(Calendar, EveryDayOfFourCenturiesRoundTrips) {
  // The expected count only ever goes up by one, so any gap or repeat in the mapping fails. ASSERT
  // stops at the first mismatch instead of reporting thousands of failures.
  std::int64_t expected = days_from_civil(1800, 1, 1);
  for (std::int64_t year = 1800; year < 2200; ++year) {
    for (unsigned month = 1; month <= 12; ++month) {
      for (unsigned day = 1; day <= days_in_month(year, month); ++day) {
        ASSERT_EQ(days_from_civil(year, month, day), expected);
        ASSERT_EQ(civil_from_days(expected), (CivilDate{year, month, day}));
        ++expected;
      }
    }
  }
}

TEST(Calendar, DatesThatDoNotExistAreInvalid) {
  struct Case {
    std::int64_t year;
    unsigned month;
    unsigned day;
    bool valid;
  };
  // 1900 is a century that is not a leap year, and 2000 is one divisible by 400. Month 0, month 13
  // and day 0 are out of range.
  const Case cases[] = {{2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false},
                        {2000, 2, 29, true},  {2024, 4, 31, false}, {2024, 12, 31, true},
                        {2024, 13, 1, false}, {2024, 0, 1, false},  {2024, 1, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_civil_date(c.year, c.month, c.day), c.valid)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

} // namespace
} // namespace larkspire::contract
