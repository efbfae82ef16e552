// Date-and-time texts: the accepted spellings, the instant they give, and
// what is unreadable.

#include "contract/json/calendar.hpp"
#include "contract/json/time_text.hpp"
#include "contract/json/value_reader.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::contract {
namespace {

// Builds the expected instant the way the parser does: the day number times 86400, plus the time
// of day. Second 60 is stored as second 59 with the leap flag set. So utc(2016, 12, 31, 23, 59,
// 60) has the seconds of 23:59:59 and leap set to true.
constexpr Time utc(std::int64_t year, unsigned month, unsigned day, int hour, int minute,
                   int second, std::uint32_t nanoseconds = 0) {
  const bool leap = second == 60;
  return Time{days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                  (leap ? 59 : second),
              nanoseconds, leap};
}

// The expected field is set on every accepted row. It stays empty on every rejected row.
struct TimeCase {
  std::string_view text;
  std::optional<Time> expected; // none: unreadable
};

// The expected values are local time minus the offset. 12:00+02:00 gives 10:00 UTC. 01:30+02:00
// falls back to 23:30 on April 30. 23:00-01:30 on December 31 moves forward into the next year at
// 00:30. 12:00+23:59 gives 12:01 on the day before. Fraction digits past the ninth are dropped,
// not rounded, so .1234567899 gives 123456789 ns.
const TimeCase accepted[] = {
    {"2024-05-01T12:00:00Z", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01T12:00:00 Z", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01T12:00:00.5 +01:00", utc(2024, 5, 1, 11, 0, 0, 500000000)},
    {"2024-05-01T12:00:00+02:00", utc(2024, 5, 1, 10, 0, 0)},
    {"2024-05-01T01:30:00+02:00", utc(2024, 4, 30, 23, 30, 0)},
    {"2024-12-31T23:00:00-01:30", utc(2025, 1, 1, 0, 30, 0)},
    {"2024-05-01T12:00:00\u221202:00", utc(2024, 5, 1, 14, 0, 0)},
    {"2024-05-01 12:00:00z", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01t12:00:00Z", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01T12:00:00 UTC", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01T12:00:00uTc", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-5-1T9:5:0Z", utc(2024, 5, 1, 9, 5, 0)},
    {"1-01-01T00:00:00Z", utc(1, 1, 1, 0, 0, 0)},
    {"0000-01-01T00:00:00Z", utc(0, 1, 1, 0, 0, 0)},
    {"9999-12-31T23:59:59Z", utc(9999, 12, 31, 23, 59, 59)},
    {"2024-05-01T12:00:00.5Z", utc(2024, 5, 1, 12, 0, 0, 500000000)},
    {"2024-05-01T12:00:00.000000001Z", utc(2024, 5, 1, 12, 0, 0, 1)},
    {"2024-05-01T12:00:00.1234567899Z", utc(2024, 5, 1, 12, 0, 0, 123456789)},
    {"2024-05-01T12:00:00.9999999999999Z", utc(2024, 5, 1, 12, 0, 0, 999999999)},
    {"2016-12-31T23:59:60Z", utc(2016, 12, 31, 23, 59, 60)},
    {"2017-01-01T00:59:60.5+01:00", utc(2016, 12, 31, 23, 59, 60, 500000000)},
    {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
    {"2000-02-29T00:00:00Z", utc(2000, 2, 29, 0, 0, 0)},
    {"2024-05-01T12:00:00+0200", utc(2024, 5, 1, 10, 0, 0)},
    {"2024-05-01T12:00:00+02::00", utc(2024, 5, 1, 10, 0, 0)},
    {"2024-05-01T12:00:00+02 : 00", utc(2024, 5, 1, 10, 0, 0)},
    {"2024-05-01T12:00:00+23:59", utc(2024, 4, 30, 12, 1, 0)},
    {"2024-05-01T12:00:00-00:00", utc(2024, 5, 1, 12, 0, 0)},
    {" 2024 - 05 - 01T 12 : 00 : 00 Z ", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01  12:00:00Z", utc(2024, 5, 1, 12, 0, 0)},
    {"\t2024-05-01T12:00:00Z\n", utc(2024, 5, 1, 12, 0, 0)},
    // Unicode white space: no-break space, ideographic space, line separator, U+0085.
    {"\u00A02024-05-01T12:00:00Z", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01T12:00:00Z\u3000", utc(2024, 5, 1, 12, 0, 0)},
    {"2024-05-01T12\u2028:00:00Z", utc(2024, 5, 1, 12, 0, 0)},
    {"2024\u0085-05-01T12:00:00\u2003+02\u200A00", utc(2024, 5, 1, 10, 0, 0)},
    {"2024-05-01T\u168012:00:00\u205FZ", utc(2024, 5, 1, 12, 0, 0)},
};

// Each row breaks at least one rule. Examples are a missing or mis-sized offset, offset hours past
// 23 or minutes past 59, and text after the offset. Impossible dates fail too: 1900 is not a leap
// year. So do signed or five-digit years, fields with too many digits, and wrong separators. A
// no-break space is white space elsewhere, but only 'T', 't' or one ASCII space may part the date
// from the time. The en dash is no minus sign. U+200B and U+180E are not white space.
const TimeCase rejected[] = {
    {"", std::nullopt},
    {"2024-05-01", std::nullopt},
    {"12:00:00Z", std::nullopt},
    {"2024-05-01T12:00:00", std::nullopt},
    {"2024-05-01T12:00Z", std::nullopt},
    {"2024-05-01T12:00:00+02", std::nullopt},
    {"2024-05-01T12:00:00+2:00", std::nullopt},
    {"2024-05-01T12:00:00+02:0", std::nullopt},
    {"2024-05-01T12:00:00+020:00", std::nullopt},
    {"2024-05-01T12:00:00+24:00", std::nullopt},
    {"2024-05-01T12:00:00+02:60", std::nullopt},
    {"2024-05-01T12:00:00+02:00:00", std::nullopt},
    {"2024-05-01T12:00:00\u201302:00", std::nullopt},
    {"2024-05-01T12:00:00GMT", std::nullopt},
    {"2024-05-01T12:00:00UT", std::nullopt},
    {"2024-05-01T12:00:00ZZ", std::nullopt},
    {"2024-05-01T12:00:00Z x", std::nullopt},
    {"2024-02-30T00:00:00Z", std::nullopt},
    {"2023-02-29T00:00:00Z", std::nullopt},
    {"1900-02-29T00:00:00Z", std::nullopt},
    {"2024-04-31T00:00:00Z", std::nullopt},
    {"2024-00-01T00:00:00Z", std::nullopt},
    {"2024-13-01T00:00:00Z", std::nullopt},
    {"2024-05-00T00:00:00Z", std::nullopt},
    {"2024-05-01T24:00:00Z", std::nullopt},
    {"2024-05-01T12:60:00Z", std::nullopt},
    {"2024-05-01T12:00:61Z", std::nullopt},
    {"2024-05-01T12:00:00.Z", std::nullopt},
    {"2024-05-01T12:00:00 .5Z", std::nullopt},
    {"2024-05-01T12:00:00,5Z", std::nullopt},
    {"+2024-05-01T12:00:00Z", std::nullopt},
    {"-2024-05-01T12:00:00Z", std::nullopt},
    {"\u22122024-05-01T12:00:00Z", std::nullopt},
    {"12024-05-01T12:00:00Z", std::nullopt},
    {"2024-005-01T12:00:00Z", std::nullopt},
    {"2024-05-001T12:00:00Z", std::nullopt},
    {"2024-05-01T012:00:00Z", std::nullopt},
    {"2024-05-01T12:000:00Z", std::nullopt},
    {"2024-05-01T12:00:000Z", std::nullopt},
    {"2024-05-01X12:00:00Z", std::nullopt},
    {"2024-05-01T12:00:001Z", std::nullopt},
    {"2024-05-01T12:00:00", std::nullopt},
    {"2024-05-01T12:00:00 ", std::nullopt},
    {"2024-05-01 T12:00:00Z", std::nullopt},
    {"2024-05-01\u00A012:00:00Z", std::nullopt},
    {"2024/05/01T12:00:00Z", std::nullopt},
    {"2024-05-01T12:00:00\u200BZ", std::nullopt},
    {"2024-05-01T12:00:00\u180EZ", std::nullopt},
    {"\u0662\u0660\u0662\u0664-05-01T12:00:00Z", std::nullopt},
    {"2024-05-01T12:00:00\0Z", std::nullopt},
};

// The ASSERT stops the test before the dereference whenever a text that should be accepted is
// refused.
TEST(TimeTextReading, AcceptedSpellingsGiveTheirUtcInstant) {
  for (const auto& c : accepted) {
    const auto time = parse_time_text(c.text);
    ASSERT_TRUE(time.has_value()) << c.text;
    EXPECT_EQ(*time, *c.expected) << c.text;
  }
}

TEST(TimeTextReading, OtherSpellingsAndImpossibleInstantsAreUnreadable) {
  for (const auto& c : rejected) {
    EXPECT_FALSE(parse_time_text(c.text).has_value()) << c.text;
  }
}

TEST(TimeTextReading, ATimeFieldIsReadFromTheDecodedJsonString) {
  EXPECT_EQ(read_body<Time>(R"("2024-05-01T12:00:00\u002B02:00")"), utc(2024, 5, 1, 10, 0, 0));
  EXPECT_EQ(read_body<Time>(R"("2024-05-01T12:00:00\u2212\u0030\u0032:00")"),
            utc(2024, 5, 1, 14, 0, 0));
  EXPECT_EQ(read_body<Time>(R"("2024-05-01T12:00:00\tZ")"), utc(2024, 5, 1, 12, 0, 0));
  EXPECT_FALSE(read_body<Time>("1714557600"));
  EXPECT_FALSE(read_body<Time>("null"));
  EXPECT_FALSE(read_body<Time>(R"("2024-05-01T12:00:00")"));
}

// The leap-second reading keeps the flag and the 0.25 s fraction, stored as 250000000 ns. Its
// seconds equal those of 23:59:59. The same text with second 59 leaves the flag clear.
TEST(TimeTextReading, ALeapSecondKeepsItsFlagAndTheInstantOfSecondFiftyNine) {
  const auto leap = parse_time_text("2016-12-31T23:59:60.25Z");
  ASSERT_TRUE(leap);
  EXPECT_TRUE(leap->leap_second);
  EXPECT_EQ(leap->seconds, utc(2016, 12, 31, 23, 59, 59).seconds);
  EXPECT_EQ(leap->nanoseconds, 250000000U);
  const auto plain = parse_time_text("2016-12-31T23:59:59.25Z");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->leap_second);
}

} // namespace
} // namespace larkspire::contract
