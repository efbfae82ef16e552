// The JSON texts the host writes: escaped strings, UTC times, UUIDs.

#include "contract/json/json_text.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::contract {
namespace {

using namespace std::string_literals;

struct StringCase {
  std::string name;
  std::string input;
  std::string expected;
};

TEST(JsonStringWriting, EscapesOnlyQuotesBackslashesAndControls) {
  // Literals with the s suffix keep an embedded NUL, which a plain const char* conversion would
  // cut off. 0x7F and UTF-8 bytes must pass through unescaped, and the solidus stays as it is.
  const std::vector<StringCase> cases = {
      {"empty", "", R"("")"},
      {"plain", "plain text", R"("plain text")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"short control forms", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"other controls in lower-case hex", "\0\x01\x0b\x1f"s, R"("\u0000\u0001\u000b\u001f")"},
      {"solidus is not escaped", "a/b", R"("a/b")"},
      {"delete is not a control here", "\x7f", "\"\x7f\""},
      {"non-ASCII stays UTF-8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {"escapes between runs", "x\"y\nz", R"("x\"y\nz")"},
  };
  for (const auto& c : cases) {
    // A non-empty start checks that the text is appended and that nothing already in the string is
    // lost.
    std::string out = "prefix:";
    append_json_string(out, c.input);
    EXPECT_EQ(out, "prefix:" + c.expected) << c.name;
  }
}

// nlohmann-json writes the same escapes; it serves as the oracle for a
// special byte at every offset of texts longer than one eight-byte block.
TEST(JsonStringWriting, FindsSpecialBytesAtEveryOffset) {
  // The DEL byte and the two-byte UTF-8 letter are specials that the writer must not escape. They
  // sit at every offset here so that a wrong stop would show.
  const std::vector<std::string> specials = {
      "\"", "\\", std::string(1, '\0'), "\x01", "\x1f", "\n", "\x7f", "\xc3\xa9"};
  for (const auto& special : specials) {
    for (std::size_t offset = 0; offset <= 24; ++offset) {
      // The text is always at least 25 bytes. Offsets 0 to 15 put the special in the first 16-byte
      // SSE2 block, and offsets 16 to 24 put it in the byte-by-byte tail.
      std::string text(offset, 'a');
      text += special;
      text += std::string(24 - offset, 'b');
      std::string out;
      append_json_string(out, text);
      EXPECT_EQ(out, nlohmann::json(text).dump()) << "offset " << offset;
    }
  }
}

struct TimeCase {
  std::string name;
  Time time;
  std::string expected;
};

TEST(TimeWriting, WritesUtcWithTheShortestExactFraction) {
  constexpr std::int64_t end_of_2016 = 1483228799;     // 2016-12-31T23:59:59Z
  constexpr std::int64_t end_of_9999 = 253402300799;   // 9999-12-31T23:59:59Z
  constexpr std::int64_t start_of_0000 = -62167219200; // 0000-01-01T00:00:00Z
  // Negative seconds test the floor step. One second past 9999 gives the signed year +10000, and
  // 1800 seconds before year 0 gives year -1, padded to "-0001". The 30-minute shifts make the
  // time of day visible.
  const std::vector<TimeCase> cases = {
      {"epoch", {0, 0, false}, "1970-01-01T00:00:00Z"},
      {"half a second gives three digits", {0, 500000000, false}, "1970-01-01T00:00:00.500Z"},
      {"microseconds give six digits", {0, 123400000, false}, "1970-01-01T00:00:00.123400Z"},
      {"one microsecond", {0, 1000, false}, "1970-01-01T00:00:00.000001Z"},
      {"one nanosecond gives nine digits", {0, 1, false}, "1970-01-01T00:00:00.000000001Z"},
      {"all nine digits", {0, 999999999, false}, "1970-01-01T00:00:00.999999999Z"},
      {"before the epoch", {-1, 500000000, false}, "1969-12-31T23:59:59.500Z"},
      {"leap second", {end_of_2016, 0, true}, "2016-12-31T23:59:60Z"},
      {"leap second keeps its fraction",
       {end_of_2016, 250000000, true},
       "2016-12-31T23:59:60.250Z"},
      {"last second of 9999", {end_of_9999, 0, false}, "9999-12-31T23:59:59Z"},
      {"year 10000 is signed", {end_of_9999 + 1 + 1800, 0, false}, "+10000-01-01T00:30:00Z"},
      {"year 0 has four digits", {start_of_0000, 0, false}, "0000-01-01T00:00:00Z"},
      {"year -1 is signed and padded", {start_of_0000 - 1800, 0, false}, "-0001-12-31T23:30:00Z"},
      {"leap day", {951782400, 0, false}, "2000-02-29T00:00:00Z"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_time_text(out, c.time);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(UuidWriting, WritesThirtySixLowerCaseCharacters) {
  Uuid uuid;
  for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
    // Byte i has high nibble i and low nibble 15-i, from 0x0f to 0xf0. The expected text therefore
    // shows the nibble order, the lower-case letters and the hyphen positions.
    uuid.bytes[i] = static_cast<std::uint8_t>(0x10 * i + 0x0f - i);
  }
  std::string out;
  append_uuid_text(out, uuid);
  EXPECT_EQ(out, "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");

  std::string zero;
  // A value-initialised UUID still gives 36 characters: leading zero nibbles are written, not
  // dropped.
  append_uuid_text(zero, Uuid{});
  EXPECT_EQ(zero, "00000000-0000-0000-0000-000000000000");
}

} // namespace
} // namespace larkspire::contract
