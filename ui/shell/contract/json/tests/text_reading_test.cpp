// JSON strings read as contract texts: escapes, surrogate pairs, UTF-8.

#include "contract/json/json_cursor.hpp"
#include "contract/json/value_reader.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::contract {
namespace {

using namespace std::string_view_literals;

// One row of the table below: the JSON body to read, and the exact decoded bytes expected, or no
// text when the body must be refused.
struct TextCase {
  std::string_view name;
  std::string_view json;
  std::optional<std::string_view> text; // none: unreadable
};

// Rows that hold a NUL byte use the sv suffix so the NUL stays inside the view. Without it, the
// view would end at that byte. "Backslash at the end" is a two-byte body: a quote and then a
// backslash, with nothing left to escape.
const TextCase text_cases[] = {
    {"plain ascii", R"("state")", "state"sv},
    {"empty", R"("")", ""sv},
    {"long plain text over the word-wise scan", R"("abcdefghijklmnopqrstuvwxyz0123456789")",
     "abcdefghijklmnopqrstuvwxyz0123456789"sv},
    {"short escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"sv},
    {"escaped letter", R"("st\u0061te")", "state"sv},
    {"upper-case hex escape", R"("\u00E9")", "\xC3\xA9"sv},
    {"escape of U+0000 survives", R"("a\u0000b")", "a\0b"sv},
    {"three-byte escape", R"("\u20AC")", "\xE2\x82\xAC"sv},
    {"surrogate pair joined", R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"sv},
    {"surrogate pair in lower case", R"("\ud834\udd1e")", "\xF0\x9D\x84\x9E"sv},
    {"escape after raw UTF-8", "\"\xC3\xA9\\n\xE2\x82\xAC\"", "\xC3\xA9\n\xE2\x82\xAC"sv},
    {"raw two-, three- and four-byte UTF-8", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"sv},
    {"largest code point", "\"\xF4\x8F\xBF\xBF\"", "\xF4\x8F\xBF\xBF"sv},
    {"U+FFFF is a character", "\"\xEF\xBF\xBF\"", "\xEF\xBF\xBF"sv},
    {"DEL is not a control character here", "\"\x7F\"", "\x7F"sv},
    {"lone high surrogate", R"("\uD800")", std::nullopt},
    {"lone high surrogate before text", R"("\uD800abcdef")", std::nullopt},
    {"lone low surrogate", R"("\uDC00")", std::nullopt},
    {"high surrogate then a non-surrogate escape", R"("\uD800\u0041")", std::nullopt},
    {"two high surrogates", R"("\uD800\uD800")", std::nullopt},
    {"reversed pair", R"("\uDE00\uD83D")", std::nullopt},
    {"short unicode escape", R"("\u12")", std::nullopt},
    {"non-hex unicode escape", R"("\u12G4")", std::nullopt},
    {"unknown escape", R"("\x41")", std::nullopt},
    {"escaped apostrophe", R"("\'")", std::nullopt},
    {"backslash at the end", "\"\\", std::nullopt},
    {"unterminated", R"("abc)", std::nullopt},
    {"raw NUL", "\"a\0b\""sv, std::nullopt},
    {"raw tab", "\"a\tb\"", std::nullopt},
    {"raw line feed", "\"a\nb\"", std::nullopt},
    {"raw U+001F", "\"\x1F\"", std::nullopt},
    {"raw control past the word-wise scan", "\"abcdefghij\x01\"", std::nullopt},
    {"lone continuation byte", "\"\x80\"", std::nullopt},
    {"truncated two-byte sequence", "\"\xC3\"", std::nullopt},
    {"truncated three-byte sequence", "\"\xE2\x82\"", std::nullopt},
    {"overlong slash", "\"\xC0\xAF\"", std::nullopt},
    {"overlong two-byte lead C1", "\"\xC1\xBF\"", std::nullopt},
    {"overlong three-byte", "\"\xE0\x80\xAF\"", std::nullopt},
    {"overlong four-byte", "\"\xF0\x80\x80\xAF\"", std::nullopt},
    {"encoded surrogate", "\"\xED\xA0\x80\"", std::nullopt},
    {"above U+10FFFF", "\"\xF4\x90\x80\x80\"", std::nullopt},
    {"lead byte F5", "\"\xF5\x80\x80\x80\"", std::nullopt},
    {"byte FF", "\"\xFF\"", std::nullopt},
    {"single quotes", "'abc'", std::nullopt},
    {"a number is no text", "12", std::nullopt},
    {"null is no text", "null", std::nullopt},
};

// Every row is read as a whole body. The ASSERT ends the test at the first row whose readability
// is wrong, so the dereference of the result below only runs when a text was actually read. The
// row's name is streamed to say which case failed.
TEST(TextReading, DecodesEscapesAndRejectsInvalidTexts) {
  for (const auto& c : text_cases) {
    const auto text = read_body<std::string>(c.json);
    ASSERT_EQ(text.has_value(), c.text.has_value()) << c.name;
    if (c.text) {
      EXPECT_EQ(*text, *c.text) << c.name;
    }
  }
}

// The body is two spaces, a quote, five letters and a quote, nine bytes in all. The view's first
// byte must be the very address of body offset 3. That shows a text without escapes is not copied.
// The cursor must also stand just past the closing quote, at offset 9.
TEST(TextReading, ATextViewWithoutEscapesPointsIntoTheBody) {
  const std::string_view body = R"(  "plain")";
  Cursor cursor(body);
  const auto view = cursor.read_text_view();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->data(), body.data() + 3);
  EXPECT_EQ(cursor.position(), body.size());
}

// Two escaped texts are read through one cursor into separate strings. The expected "ab" and "c"
// show that decoding the second text carries nothing over from the first.
TEST(TextReading, ConsecutiveEscapedTextsDecodeIndependently) {
  const std::string_view body = R"(["\u0061b", "\u0063"])";
  Cursor cursor(body);
  ASSERT_TRUE(cursor.open('['));
  std::string first;
  std::string second;
  ASSERT_TRUE(cursor.read_text(first));
  ASSERT_TRUE(cursor.consume(','));
  ASSERT_TRUE(cursor.read_text(second));
  EXPECT_EQ(first, "ab");
  EXPECT_EQ(second, "c");
}

// The backing string holds the five bytes "abc" with its quotes. The four-byte view ends just
// before the closing quote, so the read must fail even though the quote is in memory right after.
// The full five-byte view reads "abc".
TEST(TextReading, TheBodyLengthBoundsTheText) {
  // The closing quote lies past the body's length.
  const std::string backing = "\"abc\"";
  EXPECT_FALSE(read_body<std::string>(std::string_view(backing.data(), 4)));
  EXPECT_EQ(read_body<std::string>(std::string_view(backing.data(), 5)), "abc");
}

// Texts are scanned sixteen bytes at a time: put the byte that matters at
// every offset around and across those blocks.
TEST(TextReading, SpecialBytesAreFoundAtEveryOffset) {
  // The number of leading 'a's runs from 0 to 39, so each probe lands at every position of two
  // whole sixteen-byte blocks and into a third. The opening quote shifts each probe one byte
  // further into the body.
  for (std::size_t at = 0; at < 40; ++at) {
    const std::string lead(at, 'a');
    // Wraps the inner bytes in quotes and reads them as one whole body.
    const auto read = [&](const std::string& inner) {
      return read_body<std::string>("\"" + inner + "\"");
    };
    EXPECT_EQ(read(lead), lead) << at;
    // The probes check these kinds of byte in turn. Control bytes 0x01 and 0x1F are refused. The
    // 0xFF byte and a lead byte cut off by the closing quote are refused too. A complete two-byte
    // sequence is kept as it is. The \n and \" escapes are decoded.
    EXPECT_FALSE(read(lead + '\x01' + "bc")) << at;
    EXPECT_FALSE(read(lead + '\x1F')) << at;
    EXPECT_FALSE(read(lead + "\xFF" + "bc")) << at;
    EXPECT_FALSE(read(lead + "\xC3")) << at;
    EXPECT_EQ(read(lead + "\xC3\xA9" + "bc"), lead + "\xC3\xA9" + "bc") << at;
    EXPECT_EQ(read(lead + "\\n" + "bc"), lead + "\nbc") << at;
    EXPECT_EQ(read(lead + "\\\"" + "bc"), lead + "\"bc") << at;
    EXPECT_FALSE(read_body<std::string>("\"" + lead)) << at; // never closed
  }
}

// Lengths 0 to 24 are tested. Each text must equal its copy and must differ from itself with one
// byte appended. With '#' put in at any single position, the texts must also differ. At length 0
// only the first two checks run.
TEST(KeyComparison, EveryByteOfShortAndLongTextsCounts) {
  for (std::size_t length = 0; length <= 24; ++length) {
    std::string a(length, 'k');
    for (std::size_t i = 0; i < length; ++i)
      a[i] = static_cast<char>('a' + i % 26);
    EXPECT_TRUE(detail::same_bytes(a, std::string(a))) << length;
    EXPECT_FALSE(detail::same_bytes(a, a + "x")) << length;
    for (std::size_t flip = 0; flip < length; ++flip) {
      std::string b = a;
      b[flip] = '#';
      EXPECT_FALSE(detail::same_bytes(a, b)) << length << " at " << flip;
    }
  }
}

} // namespace
} // namespace larkspire::contract
