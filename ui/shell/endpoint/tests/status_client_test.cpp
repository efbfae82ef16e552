/*
 * Drives fetch_status_snapshot and fetch_findings, the two status roads, through scripted open
 * outcomes and reply frames built from the snapshot and findings fixtures. One table of cases runs
 * on both roads. Each run checks the EndpointError reported, or success, and that every connection
 * the road opened was released. Two more tests compare the exact request bytes written: a bare
 * kind 1 header for the snapshot, and a kind 4 frame whose JSON body carries the optional finding
 * limit.
 */
#include "endpoint/status_client.hpp"
#include "pipe_fakes.hpp"

#include <gtest/gtest.h>

namespace larkspire::endpoint {
namespace {

using testing::OpenStep;
using testing::reply_frame;
using testing::ScriptedOpener;
using testing::testdata;

// The fixture must contain the exact text `"schema_version":"1.7"`. Only that pair is swapped, so
// the rest of the snapshot stays valid.
std::string snapshot_with_version(std::string_view version) {
  std::string body = testdata("snapshot.json");
  const std::string key = R"("schema_version":"1.7")";
  body.replace(body.find(key), key.size(), R"("schema_version":")" + std::string(version) + "\"");
  return body;
}

// One scripted open outcome and the expected code on each road.
struct RoadCase {
  const char* name;
  OpenStep step;
  std::optional<EndpointError> snapshot; // none: the record
  std::optional<EndpointError> findings;
};

// Open failures and transport faults give the same code on both roads; the faults are a failed
// write, an early close, a bad first four bytes and kind 6. An error frame of kind 3 with a known
// class yields that class on both roads. A malformed error body is refused on the snapshot road
// but incompatible on the findings road, as is a reply of the other road's kind.
std::vector<RoadCase> road_cases() {
  using E = EndpointError;
  const std::string snapshot = testdata("snapshot.json");
  const std::string findings = testdata("findings.json");
  // Builds a successful open whose connection serves one well-formed frame.
  const auto reply = [](std::uint16_t kind, std::string_view body) {
    return OpenStep{std::nullopt, reply_frame(kind, body)};
  };
  // The truncated cases cut the snapshot frame after 10 and 100 bytes, so the frame must be longer
  // than 100 bytes to end mid-body. The cases expect 1.12 to be accepted like 1.7, although as
  // text it sorts before 1.7, while 2.0 and an empty version are incompatible. Trailing white
  // space after findings is accepted; other trailing text after a snapshot is refused.
  return {
      {"no endpoint", {platform::PipeOpenFailure::not_found, {}}, E::no_endpoint, E::no_endpoint},
      {"busy", {platform::PipeOpenFailure::busy, {}}, E::refused, E::refused},
      {"denied open", {platform::PipeOpenFailure::denied, {}}, E::denied, E::denied},
      {"untrusted peer", {platform::PipeOpenFailure::untrusted, {}}, E::refused, E::refused},
      {"write fails", {std::nullopt, reply_frame(2, snapshot), true}, E::refused, E::refused},
      {"closes at once", OpenStep{}, E::refused, E::refused},
      {"closes mid-header",
       {std::nullopt, reply_frame(2, snapshot).substr(0, 10)},
       E::refused,
       E::refused},
      {"closes mid-body",
       {std::nullopt, reply_frame(2, snapshot).substr(0, 100)},
       E::refused,
       E::refused},
      {"bad magic",
       {std::nullopt, "LKUX" + reply_frame(2, "{}").substr(4)},
       E::refused,
       E::refused},
      {"kind 6", reply(6, "{}"), E::refused, E::refused},
      {"error denied", reply(3, R"({"class":"denied"})"), E::denied, E::denied},
      {"error unidentified", reply(3, R"({"class":"unidentified","detail":"who?"})"),
       E::unidentified, E::unidentified},
      {"error incompatible", reply(3, R"({"class":"incompatible"})"), E::incompatible,
       E::incompatible},
      {"error of an unknown class", reply(3, R"({"class":"busy"})"), E::refused, E::incompatible},
      {"error with an empty body", reply(3, ""), E::refused, E::incompatible},
      {"error with an unknown key", reply(3, R"({"class":"denied","x":1})"), E::refused,
       E::incompatible},
      {"request kind 1 back", reply(1, ""), E::refused, E::incompatible},
      {"request kind 4 back", reply(4, "{}"), E::refused, E::incompatible},
      {"snapshot reply", reply(2, snapshot), std::nullopt, E::incompatible},
      {"snapshot of contract 2", reply(2, snapshot_with_version("2.0")), E::incompatible,
       E::incompatible},
      {"snapshot of contract 1.12", reply(2, snapshot_with_version("1.12")), std::nullopt,
       E::incompatible},
      {"snapshot without a version number", reply(2, snapshot_with_version("")), E::incompatible,
       E::incompatible},
      {"snapshot with an empty body", reply(2, ""), E::refused, E::incompatible},
      {"snapshot not JSON", reply(2, "not json"), E::refused, E::incompatible},
      {"snapshot with trailing text", reply(2, snapshot + " x"), E::refused, E::incompatible},
      {"findings reply", reply(5, findings), E::refused, std::nullopt},
      {"findings with trailing white space", reply(5, findings + " \n"), E::refused, std::nullopt},
      {"findings with an empty body", reply(5, ""), E::refused, E::incompatible},
      {"findings with an unknown key",
       reply(5, R"({"findings":[],"applied_limit":1,)"
                R"("omitted_by_limit":0,"extra":1})"),
       E::refused, E::incompatible},
  };
}

TEST(StatusRoads, EachReplyGivesTheRecordOrItsCodeOnBothRoads) {
  for (const auto& c : road_cases()) {
    {
      // Each road gets a fresh opener, since an opener consumes its single step.
      ScriptedOpener opener({c.step});
      const auto result = fetch_status_snapshot(opener);
      if (c.snapshot) {
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), *c.snapshot) << "snapshot road: " << c.name;
      } else {
        ASSERT_TRUE(result) << "snapshot road: " << c.name;
      }
      // By the time the result returns, every connection opened must have been destroyed exactly
      // once, whatever the outcome.
      for (const auto& log : opener.logs)
        EXPECT_EQ(log->closed, 1) << c.name;
    }
    {
      ScriptedOpener opener({c.step});
      const auto result = fetch_findings(opener, std::nullopt);
      if (c.findings) {
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), *c.findings) << "findings road: " << c.name;
      } else {
        ASSERT_TRUE(result) << "findings road: " << c.name;
        // These numbers come from the findings fixture, which holds one finding and an applied
        // limit of 25.
        EXPECT_EQ(result->findings.size(), 1u);
        EXPECT_EQ(result->applied_limit, 25u);
      }
      for (const auto& log : opener.logs)
        EXPECT_EQ(log->closed, 1) << c.name;
    }
  }
}

TEST(StatusRoads, TheSnapshotRequestCarriesNoBodyBytes) {
  ScriptedOpener opener({OpenStep{std::nullopt, reply_frame(2, testdata("snapshot.json"))}});
  const auto snapshot = fetch_status_snapshot(opener);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->schema_version, "1.7");
  EXPECT_EQ(opener.names, std::vector<std::string>{"larkspire-ui"});
  // The request is only a kind 1 header with default fields and a body length of zero.
  EXPECT_EQ(opener.logs.at(0)->written, testing::header_bytes(FrameHeader{.kind = 1}));
}

TEST(FindingsRequest, TheLimitIsWrittenInPlainDecimalOrLeftOut) {
  const struct {
    std::optional<std::uint32_t> limit;
    std::string_view body;
  } cases[] = {
      {std::nullopt, "{}"},
      {0, R"({"max_findings":0})"},
      {25, R"({"max_findings":25})"},
      {4294967295u, R"({"max_findings":4294967295})"},
  };
  for (const auto& c : cases) {
    // For example, a limit of 25 gives the 19-byte body `{"max_findings":25}`. The written bytes
    // must then be a kind 4 header with body_length 19, followed by that body. The largest limit
    // is spelled out in full digits.
    EXPECT_EQ(findings_request_body(c.limit), c.body);
    ScriptedOpener opener({OpenStep{std::nullopt, reply_frame(5, testdata("findings.json"))}});
    ASSERT_TRUE(fetch_findings(opener, c.limit));
    FrameHeader header;
    header.kind = 4;
    header.body_length = static_cast<std::uint32_t>(c.body.size());
    EXPECT_EQ(opener.logs.at(0)->written, testing::header_bytes(header) + std::string(c.body));
  }
}

} // namespace
} // namespace larkspire::endpoint
