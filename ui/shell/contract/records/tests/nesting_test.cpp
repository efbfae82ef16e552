// The limit of 127 open levels for values a reader opens, and skipped values
// of any depth.

#include "contract/json/json_cursor.hpp"
#include "contract/json/value_reader.hpp"
#include "contract/records/enumerations.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace larkspire::contract {
namespace test_records {

struct Node {
  std::vector<Node> children;
  ServiceState state;
};

} // namespace test_records

using test_records::Node;

template <>
struct RecordTraits<Node> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&Node::children>("children", FieldKind::defaulted),
                      field<&Node::state>("state", FieldKind::defaulted));
};

namespace {

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

// `depth` nodes each holding the next in its children list: the innermost
// object is open at level 2 * depth - 1; `innermost` is its content.
std::string nested_nodes(std::size_t depth, std::string_view innermost) {
  return repeat(R"({"children":[)", depth - 1) + "{" + std::string(innermost) + "}" +
         repeat("]}", depth - 1);
}

TEST(Nesting, TheHundredAndTwentyEighthOpenLevelIsUnreadable) {
  struct Case {
    std::string name;
    std::string body;
    bool readable;
  };
  const Case cases[] = {
      {"127 levels of objects and lists", nested_nodes(64, ""), true},
      {"128 levels: an empty list inside", nested_nodes(64, R"("children":[])"), false},
      {"125 levels and an enumeration object as the 126th",
       nested_nodes(63, R"("state":{"running":null})"), true},
      {"the enumeration object is the 128th level", nested_nodes(64, R"("state":{"running":null})"),
       false},
      {"127 levels in the array form", repeat("[", 127) + repeat("]", 127), true},
      {"128 levels in the array form", repeat("[", 128) + repeat("]", 128), false},
      {"skipped values do not count",
       nested_nodes(64, R"("x":)" + repeat("[", 5000) + repeat("]", 5000)), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_body<Node>(c.body).has_value(), c.readable) << c.name;
  }
}

TEST(Nesting, LevelsCloseAgainAfterEachValue) {
  // Many siblings at level 127 never add up to the limit.
  std::string siblings = R"("children":[{})";
  for (int i = 0; i < 300; ++i)
    siblings += R"(,{"state":"stopped"})";
  siblings += "]";
  EXPECT_TRUE(read_body<Node>(nested_nodes(63, siblings)));
}

// Also run with a small main-thread stack by its own CTest entry: the skip
// keeps its open brackets on the heap, never on the call stack.
TEST(DeepNesting, AMebibyteOfOpenBracketsIsRejectedWithoutRecursion) {
  const std::string open_arrays(std::size_t{1} << 20, '[');
  EXPECT_FALSE(is_well_formed_json(open_arrays));
  EXPECT_FALSE(read_body<Node>(R"({"x":)" + open_arrays));
  EXPECT_FALSE(read_body<Node>(open_arrays));
}

TEST(DeepNesting, DeeplyNestedSkippedValuesAreWellFormed) {
  constexpr std::size_t depth = 300000;
  const std::string arrays = repeat("[", depth) + repeat("]", depth);
  const std::string objects = repeat(R"({"a":)", depth) + "null" + repeat("}", depth);
  const std::string mixed = repeat(R"([{"a":)", depth) + "1e400" + repeat("}]", depth);
  EXPECT_TRUE(is_well_formed_json(arrays));
  EXPECT_TRUE(is_well_formed_json(objects));
  EXPECT_TRUE(is_well_formed_json(mixed));
  EXPECT_TRUE(read_body<Node>(R"({"x":)" + mixed + "}"));
  EXPECT_FALSE(is_well_formed_json(repeat("[", depth) + repeat("]", depth - 1) + "}"));
}

} // namespace
} // namespace larkspire::contract
