/*
 * Converts between civil dates and a signed count of days from the epoch using eras of 400 years
 * (146097 days), after which the Gregorian cycle repeats exactly. Both conversions start the year
 * in March, so February's leap day falls at the year's end and the lengths of the other months
 * follow a fixed formula. Validity is checked separately, and the conversions assume a valid date.
 */
#pragma once
// Proleptic Gregorian calendar arithmetic on day counts since 1970-01-01.

#include <array>
#include <cstdint>

namespace larkspire::contract {

struct CivilDate {
  std::int64_t year = 1970;
  unsigned month = 1; // 1 to 12
  unsigned day = 1;   // 1 to 31

  friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

// For example, 1900 is not a leap year and 2000 is; C++ truncating % still gives 0 for negative
// multiples, so negative years work too.
constexpr bool is_leap_year(std::int64_t year) noexcept {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr unsigned days_in_month(std::int64_t year, unsigned month) noexcept {
  constexpr std::array<unsigned, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Returning 0 makes is_valid_civil_date reject every day of an out-of-range month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29U : lengths[month - 1];
}

constexpr bool is_valid_civil_date(std::int64_t year, unsigned month, unsigned day) noexcept {
  return day >= 1 && day <= days_in_month(year, month);
}

// Days from 1970-01-01 to the given date (negative before it). The date must
// be valid; eras of 400 years keep the arithmetic exact for any year.
constexpr std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) noexcept {
  // January and February are counted as the last months of the previous year.
  year -= month <= 2 ? 1 : 0;
  // Floors toward minus infinity, so year -1 falls in era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 counts the days before month m from March; for May, m = 2 gives 308 / 5 =
  // 61, which is 31 + 30.
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 moves the origin from the March-based start of era 0 to the epoch.
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

// The inverse of days_from_civil.
constexpr CivilDate civil_from_days(std::int64_t days) noexcept {
  days += 719468;
  // Floors negative counts in the same way as days_from_civil.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<unsigned>(days - era * 146097);
  // The correction terms remove leap days, so year_of_era stays within 0 to 399.
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // This is the inverse of the formula used in days_from_civil.
  const unsigned shifted_month = (5 * day_of_year + 2) / 153; // March is 0
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year =
      static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

} // namespace larkspire::contract
