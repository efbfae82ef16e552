// The whole-body rule: one value, whitespace around it, nothing else.

#include "contract/json/json_cursor.hpp"
#include "contract/json/value_reader.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace larkspire::contract {
namespace {

using namespace std::string_view_literals;

// One body and whether it must be readable as a whole.
struct BodyCase {
  std::string_view body;
  bool readable;
};

// Only space, tab, CR and LF may surround the value. A byte-order mark, NUL, form feed, vertical
// tab and the no-break space all make the body unreadable. An empty or blank body, a second value,
// and stray, doubled or trailing commas are refused as well. The NUL rows use sv so the NUL byte
// stays in the view.
const BodyCase body_cases[] = {
    {"[1,2]", true},
    {" \t\r\n[1,2] \t\r\n", true},
    {"[1,2]  \n", true},
    {"", false},
    {" ", false},
    {" \n\t\r", false},
    {"\xEF\xBB\xBF[1,2]", false},
    {"[1,2]x", false},
    {"[1,2] [3]", false},
    {"[1,2],", false},
    {"[1,2]\0"sv, false},
    {"\0[1,2]"sv, false},
    {"[1,2]\f", false},
    {"\v[1,2]", false},
    {"[1,2]\xC2\xA0", false},
    {"\xC2\xA0[1,2]", false},
    {"[1,2,]", false},
    {"[,1]", false},
    {"[1 2]", false},
    {"[1,,2]", false},
    {"[", false},
    {"]", false},
};

// The typed reader and is_well_formed_json must agree on every body. PrintToString quotes the body
// and escapes its control bytes in failure output.
TEST(TopLevel, OneValueWithOnlyJsonWhitespaceAround) {
  for (const auto& c : body_cases) {
    EXPECT_EQ(read_body<std::vector<std::uint64_t>>(c.body).has_value(), c.readable)
        << testing::PrintToString(std::string(c.body));
    EXPECT_EQ(is_well_formed_json(c.body), c.readable)
        << testing::PrintToString(std::string(c.body));
  }
}

// Elements come back in written order, whatever white space surrounds them. Null, an object, and a
// list holding a string are not lists of numbers.
TEST(TopLevel, ListsReadEveryElementInOrder) {
  EXPECT_EQ(read_body<std::vector<std::uint64_t>>("[]"), std::vector<std::uint64_t>{});
  EXPECT_EQ(read_body<std::vector<std::uint64_t>>("[ 3 , 1 ,2 ]"),
            (std::vector<std::uint64_t>{3, 1, 2}));
  EXPECT_FALSE(read_body<std::vector<std::uint64_t>>("null"));
  EXPECT_FALSE(read_body<std::vector<std::uint64_t>>("{}"));
  EXPECT_FALSE(read_body<std::vector<std::uint64_t>>("[1,\"2\"]"));
}

} // namespace
} // namespace larkspire::contract
