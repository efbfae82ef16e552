/*
 * Checks parse_major_version and speaks_contract_version against tables of version strings. Only
 * ASCII digits before the first dot count, with at most one leading plus sign. Leading zeros are
 * allowed, and any value that overflows 32 bits gives no number. For the contract check, majors 0
 * and 2 are rejected while every 1.x form passes.
 */
#include "endpoint/contract_version.hpp"

#include <gtest/gtest.h>

namespace larkspire::endpoint {
namespace {

TEST(MajorVersion, ReadsTheUnsignedNumberBeforeTheFirstDot) {
  const struct {
    std::string_view text;
    std::optional<std::uint32_t> major;
  } cases[] = {
      {"1.7", 1},
      {"1", 1},
      {"01.5", 1},
      {"+1.0", 1},
      {"1.12.3", 1},
      {"4294967295.0", 4294967295u},
      {"4294967296.0", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {".7", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+.1", std::nullopt},
      {"-1.0", std::nullopt},
      {"++1", std::nullopt},
      {" 1.7", std::nullopt},
      {"1 .7", std::nullopt},
      {"1a.0", std::nullopt},
      {"v1.0", std::nullopt},
      {"\xd9\xa1.0", std::nullopt}, // ARABIC-INDIC DIGIT ONE is no ASCII digit
  };
  // Streaming c.text names the failing row; the 4294967295 and 4294967296 rows pin the edge where
  // the value must fail instead of wrapping.
  for (const auto& c : cases)
    EXPECT_EQ(parse_major_version(c.text), c.major) << c.text;
}

TEST(ContractCheck, OnlyTheMajorNumberOfTheContractVersionCounts) {
  for (const auto* passes : {"1.7", "1.0", "1.12", "1", "01.5", "+1.0"})
    EXPECT_TRUE(speaks_contract_version(passes)) << passes;
  for (const auto* fails : {"2.0", "0.9", "", ".7", "x1.0", " 1.7", "1a.0", "-1.0", "4294967296.0"})
    EXPECT_FALSE(speaks_contract_version(fails)) << fails;
  EXPECT_EQ(CONTRACT_VERSION, "1.7");
}

} // namespace
} // namespace larkspire::endpoint
