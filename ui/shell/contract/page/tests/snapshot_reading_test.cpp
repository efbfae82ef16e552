// The status snapshot's particular cases, each an edit of the minimal
// fixture (the nine required keys) and what the page then receives.

#include "contract/records/status_snapshot.hpp"
#include "record_fixtures.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::contract {
namespace {

using Json = nlohmann::ordered_json;
using testing::read_testdata;
using testing::snapshot_page;

// A case whose expected value is this text expects the pointer's key to be missing from the page,
// not to hold some JSON value.
constexpr const char* absent = "(absent)";

// One edit of a fresh copy of the minimal fixture; `name` is streamed into each failed expectation
// so the failing case can be found in the output.
struct EditCase {
  std::string name;
  // Changes the parsed body in place; run() dumps the result and hands that text to snapshot_page.
  std::function<void(Json&)> edit;
  // None: the body is unreadable. Else the page JSON at `pointer` must be
  // `value` (compact JSON text), or the key must be missing for `absent`.
  std::optional<std::string> pointer;
  // Compared with `parsed.at(at).dump()`, so strings keep their quotes (R"("unknown")") and
  // objects list keys in the page's order, which is ascending byte order of the keys.
  std::string value;
};

// Parsed again for each case so that one case's edit never reaches the next; ordered_json keeps
// the fixture's key order when dumped.
Json minimal() {
  return Json::parse(read_testdata("minimal-snapshot.json"));
}

// An ASSERT_ failure returns from run() itself, so a case that should be readable but is not skips
// every case after it in the list.
void run(const std::vector<EditCase>& cases) {
  for (const auto& c : cases) {
    Json body = minimal();
    c.edit(body);
    // Empty when the edited body cannot be read; otherwise it holds the page's JSON text.
    const auto page = snapshot_page(body.dump());
    if (!c.pointer) {
      EXPECT_FALSE(page.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(page.has_value()) << c.name;
    // JSON Pointer syntax; for example "/capabilities/entries/1/capability" reaches the second
    // entry's key.
    const Json::json_pointer at(*c.pointer);
    const Json parsed = Json::parse(*page);
    if (c.value == absent) {
      EXPECT_FALSE(parsed.contains(at)) << c.name;
    } else {
      ASSERT_TRUE(parsed.contains(at)) << c.name;
      // Comparing dumps makes a number and a string differ: "5" matches the counter 5 but not the
      // text "5".
      EXPECT_EQ(parsed.at(at).dump(), c.value) << c.name;
    }
  }
}

// `content` is optional but read strictly. Null leaves the key off the page. The array form [[]]
// is read as the deferred list alone. An empty array, an empty object or a null `deferred` makes
// the whole body unreadable, because `deferred` is required.
TEST(SnapshotReading, ContentIsOptionalButStrict) {
  run({
      {"content null is none", [](Json& b) { b["content"] = nullptr; }, "/content", absent},
      {"content with an empty deferred list",
       [](Json& b) { b["content"] = Json::parse(R"({"deferred":[]})"); }, "/content",
       R"({"deferred":[]})"},
      {"content as an array of the deferred list only",
       [](Json& b) { b["content"] = Json::parse("[[]]"); }, "/content", R"({"deferred":[]})"},
      {"content as an empty array", [](Json& b) { b["content"] = Json::array(); }, std::nullopt,
       ""},
      {"content as an empty object", [](Json& b) { b["content"] = Json::object(); }, std::nullopt,
       ""},
      {"deferred null", [](Json& b) { b["content"] = Json::parse(R"({"deferred":null})"); },
       std::nullopt, ""},
      {"last_outcome null is none",
       [](Json& b) { b["content"] = Json::parse(R"({"deferred":[],"last_outcome":null})"); },
       "/content", R"({"deferred":[]})"},
      {"last_outcome unknown is not a word of FetchOutcome",
       [](Json& b) { b["content"] = Json::parse(R"({"deferred":[],"last_outcome":"unknown"})"); },
       std::nullopt, ""},
      {"failures above 32 bits",
       [](Json& b) {
         // 4294967296 is 2^32, one above the range of DeferredFetch::failures (uint32), so the
         // strict reading refuses the whole body.
         b["content"] = Json::parse(R"({"deferred":[["t","v",4294967296,
           "2024-01-01T00:00:00Z","2024-01-02T00:00:00Z","r"]]})");
       },
       std::nullopt, ""},
  });
}

// Outside `content`, an unknown enumeration word becomes "unknown" instead of failing. Missing
// fields that may be defaulted take 0. Wrong shapes, nulls where a value is required and short
// arrays still make the body unreadable.
TEST(SnapshotReading, LenientWordsAndDefaults) {
  run({
      {"a service state in another letter case", [](Json& b) { b["service"]["state"] = "Running"; },
       "/service/state", R"("unknown")"},
      {"a capability word of a newer endpoint is kept as unknown",
       [](Json& b) {
         // "warp_drive" is kept as an entry whose capability is unknown. In the array form the
         // state "sleeping" becomes unknown, and the null reason is left off the page.
         b["capabilities"]["entries"] = Json::parse(
             R"([{"capability":"warp_drive","state":"active"},["scanning","sleeping",null]])");
       },
       "/capabilities/entries",
       R"([{"capability":"unknown","state":"active"},{"capability":"scanning","state":"unknown"}])"},
      {"two entries of one capability are both kept",
       [](Json& b) {
         // The second of two identical entries is still at index 1 on the page; nothing is
         // deduplicated.
         b["capabilities"]["entries"] = Json::parse(
             R"([{"capability":"scanning","state":"active"},{"capability":"scanning","state":"active"}])");
       },
       "/capabilities/entries/1/capability", R"("scanning")"},
      {"an enumeration in its object form",
       [](Json& b) { b["queue"] = Json::parse(R"([1,2,3,{"critical":null},0])"); }, "/queue/level",
       R"("critical")"},
      {"an empty loss list is left out", [](Json& b) { b["loss"] = Json::array(); }, "/loss",
       absent},
      {"loss null", [](Json& b) { b["loss"] = nullptr; }, std::nullopt, ""},
      {"a recovery summary of two elements",
       [](Json& b) { b["spool"]["last_recovery"] = Json::parse("[4,512]"); },
       "/spool/last_recovery",
       R"({"bytes_discarded":512,"frames_foreign_route":0,"frames_recovered":4,"records_expired":0,"records_shed":0})"},
      {"a recovery summary of one element",
       [](Json& b) { b["spool"]["last_recovery"] = Json::parse("[4]"); }, std::nullopt, ""},
      {"sensors in both forms, in their order",
       [](Json& b) {
         // The first sensor is in object form and omits two counters, which appear as 0. The
         // second is in array form. The page lists both in their input order, each with its keys
         // sorted.
         b["sensors"] = Json::parse(
             R"([{"sensor":"a","collecting":true,"events_observed":1,"native_dropped":0},
                 ["b",false,null,2,0,0,0,null]])");
       },
       "/sensors",
       R"([{"collecting":true,"events_observed":1,"native_dropped":0,"records_refused":0,"records_undecoded":0,"sensor":"a"},{"collecting":false,"events_observed":2,"native_dropped":0,"records_refused":0,"records_undecoded":0,"sensor":"b"}])"},
      {"sensors null", [](Json& b) { b["sensors"] = nullptr; }, std::nullopt, ""},
      {"matches_actionable above matches is kept",
       [](Json& b) { b["detection"] = Json::parse("[0,1,0,0,0,null,null,5]"); },
       "/detection/matches_actionable", "5"},
      {"a detection array of seven elements",
       [](Json& b) { b["detection"] = Json::parse("[0,1,0,0,0,null,null]"); }, std::nullopt, ""},
      {"an empty policy hash", [](Json& b) { b["projection"] = Json::parse(R"(["",0,0,0,0,0])"); },
       "/projection/policy_hash", R"("")"},
      {"a counter of 2^64 - 1", [](Json& b) { b["queue"][4] = 18446744073709551615ULL; },
       "/queue/shed_records", "18446744073709551615"},
      {"batches_sent above 32 bits but consecutive_failures at 2^32",
       [](Json& b) {
         // batches_sent is a uint64, so 2^32 fits there. consecutive_failures is a uint32, and
         // 2^32 does not fit, which makes the whole body unreadable.
         b["delivery"]["batches_sent"] = 4294967296ULL;
         b["delivery"]["consecutive_failures"] = 4294967296ULL;
       },
       std::nullopt, ""},
  });
}

// Every time reaches the page in UTC with a trailing Z. A fraction of all zeros is dropped, four
// digits are padded to six, and digits after the ninth are cut off. A leap second keeps its 60
// across the offset. The year can move past 0000 to -0001 or past 9999 to +10000. Without an
// offset the body is unreadable.
TEST(SnapshotReading, TimesReachThePageInUtc) {
  // Builds an edit that sets `generated_at` to the given text.
  const auto at = [](const char* text) { return [text](Json& b) { b["generated_at"] = text; }; };
  run({
      {"an offset is taken off", at("2026-03-01T10:00:00+01:00"), "/generated_at",
       R"("2026-03-01T09:00:00Z")"},
      {"a fraction of .000 disappears", at("2026-03-01T10:00:00.000Z"), "/generated_at",
       R"("2026-03-01T10:00:00Z")"},
      {"a fraction of four digits gives six", at("2026-03-01T10:00:00.1234Z"), "/generated_at",
       R"("2026-03-01T10:00:00.123400Z")"},
      {"digits after the ninth are dropped", at("2024-05-01T12:00:00.1234567899Z"), "/generated_at",
       R"("2024-05-01T12:00:00.123456789Z")"},
      {"a leap second with an offset", at("2017-01-01T00:59:60+01:00"), "/generated_at",
       R"("2016-12-31T23:59:60Z")"},
      {"the year 0 before an offset", at("0000-01-01T00:30:00+01:00"), "/generated_at",
       R"("-0001-12-31T23:30:00Z")"},
      {"the year 9999 after an offset", at("9999-12-31T23:30:00-01:00"), "/generated_at",
       R"("+10000-01-01T00:30:00Z")"},
      {"no offset", at("2024-05-01T12:00:00"), std::nullopt, ""},
  });
}

// A raw body text and whether read_status_snapshot should accept it.
struct TextCase {
  std::string name;
  std::string body;
  bool readable;
};

// Cases that an edit through a JSON library cannot make: duplicate keys and
// bytes around the value.
TEST(SnapshotReading, TheBodyAsText) {
  // The compact dump ends in '}'. `open` drops that brace so the cases can append members and
  // close the object by hand.
  const std::string body = minimal().dump();
  const std::string open = body.substr(0, body.size() - 1);
  const std::vector<TextCase> cases = {
      {"trailing spaces and a line feed", body + "  \n", true},
      {"a trailing character", body + "x", false},
      {"a second value", body + "{}", false},
      {"a trailing NUL byte", body + std::string(1, '\0'), false},
      {"content twice, first null", open + R"(,"content":null,"content":{"deferred":[]}})", false},
      {"an unknown key twice is skipped twice", open + R"(,"later":1,"later":2})", true},
  };
  // These go straight to read_status_snapshot, bypassing the page; only readability is checked.
  for (const auto& c : cases) {
    EXPECT_EQ(read_status_snapshot(c.body).has_value(), c.readable) << c.name;
  }
}

// Every cut of the rich fixture that stops before its last '}' must fail, and the cut ending at
// that brace must read.
TEST(SnapshotReading, NoPrefixOfAReadableBodyIsReadable) {
  const std::string body = read_testdata("rich-snapshot.json");
  // The search for the last brace ignores whatever follows it, so the final check uses the text up
  // to and including that brace.
  const std::size_t end = body.rfind('}');
  ASSERT_NE(end, std::string::npos);
  // length runs up to `end`, so substr(0, length) at most stops just before the closing brace at
  // index `end`.
  for (std::size_t length = 0; length <= end; ++length) {
    EXPECT_FALSE(read_status_snapshot(std::string_view(body).substr(0, length)).has_value())
        << length;
  }
  EXPECT_TRUE(read_status_snapshot(std::string_view(body).substr(0, end + 1)).has_value());
}

} // namespace
} // namespace larkspire::contract
