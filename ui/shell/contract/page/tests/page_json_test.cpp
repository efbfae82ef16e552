// The page's JSON, byte for byte, for small and rich fixtures, and the rules
// that hold for every object the writers produce.

#include "contract/page/page_json.hpp"
#include "record_fixtures.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace larkspire::contract {
namespace {

using Json = nlohmann::ordered_json;
using namespace testing;

// A body in testdata, the file holding its expected page text, and the road that leads from one to
// the other.
struct FixtureCase {
  std::string body;
  std::string page;
  PageRoad road;
};

// The cases are built once, on first use, and shared by the tests below that loop over every
// fixture.
const std::vector<FixtureCase>& fixture_cases() {
  static const std::vector<FixtureCase> cases = {
      {"minimal-snapshot.json", "minimal-snapshot.page.json", snapshot_page},
      {"rich-snapshot.json", "rich-snapshot.page.json", snapshot_page},
      {"rich-findings.json", "rich-findings.page.json", findings_page},
      {"scan-progress.json", "scan-progress.page.json", scan_progress_page},
      {"scan-accepted.json", "scan-accepted.page.json", scan_accepted_page},
  };
  return cases;
}

TEST(PageJson, FixturesGiveTheirExactPageText) {
  for (const auto& c : fixture_cases()) {
    // read_page_testdata drops one trailing line feed from the expected file, because the writer's
    // text ends without one.
    const auto page = c.road(read_testdata(c.body));
    ASSERT_TRUE(page.has_value()) << c.body;
    EXPECT_EQ(*page, read_page_testdata(c.page)) << c.body;
  }
}

// Every object has its keys in ascending byte order, and there is no null.
void expect_sorted_and_null_free(const Json& value, const std::string& where) {
  // A null anywhere fails, because optional fields without a value are left out rather than
  // written as null.
  ASSERT_FALSE(value.is_null()) << where;
  if (value.is_object()) {
    std::string previous;
    bool first = true;
    // ordered_json keeps the keys in the order they were parsed, so items() follows the writer's
    // text.
    for (const auto& [key, member] : value.items()) {
      if (!first) {
        // The order must be strictly ascending, so a repeated key also fails.
        EXPECT_LT(previous, key) << where;
      }
      previous = key;
      first = false;
      expect_sorted_and_null_free(member, where + "/" + key);
    }
  } else if (value.is_array()) {
    for (const auto& element : value)
      expect_sorted_and_null_free(element, where + "[]");
  }
}

TEST(PageJson, ObjectsAreSortedAndNullFree) {
  for (const auto& c : fixture_cases()) {
    const auto page = c.road(read_testdata(c.body));
    ASSERT_TRUE(page.has_value()) << c.body;
    expect_sorted_and_null_free(Json::parse(*page), c.body);
  }
}

TEST(PageJson, SnapshotKeysReachThePageInByteOrder) {
  const auto page = snapshot_page(read_testdata("rich-snapshot.json"));
  ASSERT_TRUE(page.has_value());
  const Json parsed = Json::parse(*page);
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed.items())
    keys.push_back(key);
  const std::vector<std::string> expected = {
      "agent",    "capabilities", "content", "delivery",   "detection", "generated_at",
      "identity", "loss",         "network", "projection", "queue",     "schema_version",
      "sensors",  "service",      "spool",   "store"};
  EXPECT_EQ(keys, expected);
}

// An attack list that is present but empty is written as []. An attack that is none leaves the key
// out altogether.
TEST(PageJson, AnEmptyAttackListIsWrittenAndNoneIsLeftOut) {
  FindingsResponseBody body;
  body.applied_limit = 2;
  Finding with_empty;
  with_empty.finding_id = "a";
  with_empty.attack.emplace();
  Finding without;
  without.finding_id = "b";
  body.findings = {with_empty, without};
  const Json page = Json::parse(write_findings_response_body(body));
  EXPECT_EQ(page["findings"][0]["attack"], Json::array());
  EXPECT_FALSE(page["findings"][1].contains("attack"));
}

// In a default snapshot, the empty loss list is left out because of omit_empty, and the content
// that is none is left out too. sensors and the capability entries, being plain lists, are written
// as [] when they are empty.
TEST(PageJson, TheSnapshotLeavesOutAnEmptyLossAndAnAbsentContent) {
  StatusSnapshot snapshot;
  Json page = Json::parse(write_status_snapshot(snapshot));
  EXPECT_FALSE(page.contains("loss"));
  EXPECT_FALSE(page.contains("content"));
  EXPECT_EQ(page["sensors"], Json::array());
  EXPECT_EQ(page["capabilities"]["entries"], Json::array());

  snapshot.loss.push_back({"etw", "full", 1, false});
  snapshot.content.emplace();
  page = Json::parse(write_status_snapshot(snapshot));
  EXPECT_EQ(page["loss"].size(), 1U);
  EXPECT_EQ(page["content"], Json::parse(R"({"deferred":[]})"));
}

TEST(PageJson, TextsKeepDecodedNulBytesAndControls) {
  ScanAcceptedBody body;
  body.job_id = std::string("a\0b\x1f\"\\", 6);
  EXPECT_EQ(write_scan_accepted_body(body),
            R"({"accepted_at":"1970-01-01T00:00:00Z","job_id":"a\u0000b\u001f\"\\"})");
}

} // namespace
} // namespace larkspire::contract
