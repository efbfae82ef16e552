/*
 * Table test of parse_semantic_version. Valid texts with pre-release or build parts keep only
 * their three numbers. Missing or extra fields, leading zeros, stray characters, bad identifiers
 * and a number one past the 64-bit maximum give nullopt.
 */
#include "host/startup/semantic_version.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::host {
namespace {

TEST(SemanticVersion, ReadsTheThreeNumbers) {
  using V = platform::SemanticVersion;
  // 18446744073709551615 is the largest 64-bit unsigned value, so it parses while the next value
  // up does not.
  const std::vector<std::pair<std::string, std::optional<V>>> cases = {
      {"0.1.0", V{0, 1, 0}},
      {"10.20.30", V{10, 20, 30}},
      {"1.0.0-alpha.1", V{1, 0, 0}},
      {"1.0.0+build.5", V{1, 0, 0}},
      {"1.0.0-rc.1+exp.sha.5114f85", V{1, 0, 0}},
      {"18446744073709551615.0.0", V{18446744073709551615u, 0, 0}},
      {"", std::nullopt},
      {"0.1", std::nullopt},
      {"0.1.0.0", std::nullopt},
      {"01.1.0", std::nullopt},
      {"0.01.0", std::nullopt},
      {"v0.1.0", std::nullopt},
      {"0.1.0 ", std::nullopt},
      {"-1.0.0", std::nullopt},
      {"1.0.0-", std::nullopt},
      {"1.0.0-01", std::nullopt},
      {"1.0.0-a..b", std::nullopt},
      {"1.0.0+", std::nullopt},
      {"1.0.0-a_b", std::nullopt},
      {"18446744073709551616.0.0", std::nullopt},
  };
  // Streams the text, so a failure names its row.
  for (const auto& [text, version] : cases) {
    EXPECT_EQ(parse_semantic_version(text), version) << text;
  }
}

} // namespace
} // namespace larkspire::host
