// UUID texts in their four spellings.

#include "contract/json/uuid_text.hpp"
#include "contract/json/value_reader.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace larkspire::contract {
namespace {

// The sixteen bytes every accepted spelling below spells out, two hex digits to a byte with the
// high nibble first.
constexpr Uuid sample_id{{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98,
                          0x76, 0x54, 0x32, 0x10}};

// The four spellings have 32, 36, 38 and 45 characters. Upper- and lower-case hex may be mixed
// within one text.
TEST(UuidText, TheFourSpellingsInEitherCaseOfHex) {
  const std::string_view accepted[] = {
      "0123456789abcdeffedcba9876543210",
      "0123456789ABCDEFFEDCBA9876543210",
      "01234567-89ab-cdef-fedc-ba9876543210",
      "01234567-89AB-cdef-FEDC-ba9876543210",
      "{01234567-89ab-cdef-fedc-ba9876543210}",
      "urn:uuid:01234567-89ab-cdef-fedc-ba9876543210",
      "urn:uuid:01234567-89AB-CDEF-FEDC-BA9876543210",
  };
  for (const auto text : accepted) {
    EXPECT_EQ(parse_uuid_text(text), sample_id) << text;
  }
}

// The rows cover wrong lengths, marked by their character counts, and any case but lower case in
// the "urn:uuid:" prefix. They also cover the undashed form after that prefix or inside braces,
// and mismatched brackets. Dashes in the wrong place fail, including a 32-character text with one
// dash. So do underscores, a non-hex digit, a space at either end, and an "0x" prefix.
TEST(UuidText, AnythingElseIsUnreadable) {
  const std::string_view rejected[] = {
      "",
      "01234567-89ab-cdef-fedc-ba987654321",   // 35
      "01234567-89ab-cdef-fedc-ba98765432100", // 37
      "0123456789abcdeffedcba987654321",       // 31
      "0123456789abcdeffedcba98765432100",     // 33
      "URN:UUID:01234567-89ab-cdef-fedc-ba9876543210",
      "urn:UUID:01234567-89ab-cdef-fedc-ba9876543210",
      "uuid:urn:01234567-89ab-cdef-fedc-ba9876543210",
      "urn:uuid:0123456789abcdeffedcba9876543210",
      "urn:uuid:{01234567-89ab-cdef-fedc-ba98765432}",
      "{01234567-89ab-cdef-fedc-ba9876543210)",
      "(01234567-89ab-cdef-fedc-ba9876543210}",
      "{0123456789abcdeffedcba9876543210}",
      "0123456-789ab-cdef-fedc-ba9876543210",
      "01234567-89abc-def-fedc-ba9876543210",
      "01234567-89ab-cdef-fedcb-a9876543210",
      "01234567_89ab_cdef_fedc_ba9876543210",
      "0123456789abcdeffedcba987654321g",
      "01234567-89ab-cdef-fedc-ba987654321-",
      "-1234567-89ab-cdef-fedc-ba9876543210",
      "0123456789abcdef-edcba9876543210",
      " 0123456789abcdeffedcba9876543210",
      "0123456789abcdeffedcba987654321 ",
      "0x23456789abcdeffedcba9876543210",
  };
  for (const auto text : rejected) {
    EXPECT_FALSE(parse_uuid_text(text).has_value()) << text;
  }
}

TEST(UuidText, AUuidFieldIsReadFromTheDecodedJsonString) {
  EXPECT_EQ(read_body<Uuid>(R"("\u0030123456789abcdeffedcba9876543210")"), sample_id);
  EXPECT_FALSE(read_body<Uuid>("null"));
  EXPECT_FALSE(read_body<Uuid>("[1]"));
}

} // namespace
} // namespace larkspire::contract
