// Counters and flags read from their tokens.

#include "contract/json/value_reader.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace larkspire::contract {
namespace {

struct CounterCase {
  std::string_view json;
  // A case with no value is one that the test expects read_body to reject.
  std::optional<std::uint64_t> value; // none: unreadable
};

TEST(CounterReading, AcceptsOnlyUnsignedIntegersInRange) {
  // The cases sit around the 64-bit edge: UINT64_MAX is expected readable, while one above it and
  // 21-digit numbers are not. Leading zeros, signs (even "-0"), fractions, exponents, hex, wrapped
  // values, trailing tokens as in "1 2" and an empty body must all fail.
  const CounterCase cases[] = {
      {"0", 0},
      {"7", 7},
      {"1234567890", 1234567890},
      {"18446744073709551615", UINT64_MAX},
      {"9999999999999999999", 9999999999999999999ULL},
      {"10000000000000000000", 10000000000000000000ULL},
      {"100000000000000000000", std::nullopt},
      {"00000000000000000000", std::nullopt},
      {"18446744073709551609", 18446744073709551609ULL},
      {"18446744073709551614", UINT64_MAX - 1},
      {"18446744073709551616", std::nullopt},
      {"18446744073709551617", std::nullopt},
      {"18446744073709551620", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"184467440737095516150", std::nullopt},
      {"-0", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"01", std::nullopt},
      {"00", std::nullopt},
      {"1.0", std::nullopt},
      {"1.", std::nullopt},
      {"1e3", std::nullopt},
      {"1E3", std::nullopt},
      {"0e0", std::nullopt},
      {"\"5\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[1]", std::nullopt},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_body<std::uint64_t>(c.json), c.value) << c.json;
  }
}

TEST(CounterReading, ThirtyTwoBitCountersStopAtTheirMaximum) {
  // The 32-bit reader stops at 4294967295. The value one above it and ten times it both fail, as
  // does the full 64-bit maximum.
  const CounterCase cases[] = {
      {"0", 0},
      {"4294967295", 4294967295U},
      {"4294967296", std::nullopt},
      {"42949672950", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"-0", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto value = read_body<std::uint32_t>(c.json);
    // Presence is asserted first so that *value is read only when both sides hold a value. The
    // 32-bit result is then compared with the 64-bit expectation.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.json;
    if (c.value) {
      EXPECT_EQ(*value, *c.value) << c.json;
    }
  }
}

TEST(FlagReading, AcceptsOnlyTheTwoLiterals) {
  struct Case {
    std::string_view json;
    std::optional<bool> value;
  };
  // Whitespace around a literal is allowed. A literal must match exactly and end there, so "tru",
  // "truex" and "falsey" fail, and so do the wrong case, quotes and 1.
  const Case cases[] = {
      {"true", true},           {"false", false},           {" true ", true},
      {"True", std::nullopt},   {"\"true\"", std::nullopt}, {"1", std::nullopt},
      {"null", std::nullopt},   {"tru", std::nullopt},      {"truex", std::nullopt},
      {"falsey", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_body<bool>(c.json), c.value) << c.json;
  }
}

TEST(OptionalReading, NullIsNoneAndAnythingElseIsTheValue) {
  // The outer optional says whether the body was readable, and the inner one whether it held a
  // value instead of null.
  const auto none = read_body<std::optional<std::uint64_t>>("null");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  const auto five = read_body<std::optional<std::uint64_t>>("5");
  ASSERT_TRUE(five.has_value());
  EXPECT_EQ(*five, std::optional<std::uint64_t>{5});
  // A broken null literal and a quoted number both make the whole body unreadable, instead of
  // giving none.
  EXPECT_FALSE(read_body<std::optional<std::uint64_t>>("nul"));
  EXPECT_FALSE(read_body<std::optional<std::uint64_t>>("\"5\""));
}

} // namespace
} // namespace larkspire::contract
