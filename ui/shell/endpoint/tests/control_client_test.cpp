/*
 * Tests the control-pipe requests against scripted fake pipes. It covers the bodies they build,
 * the frames they write, how each reply kind becomes a result or an error code, and the busy retry
 * of the open. A ScriptedOpener hands out one OpenStep per open, either a failure or a connection
 * that replays fixed reply bytes and logs writes, reads and closes. A RecordingSleeper records
 * pauses instead of sleeping. Table-driven cases run start, progress and cancel through the same
 * checks.
 */
#include "endpoint/control_client.hpp"
#include "pipe_fakes.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace larkspire::endpoint {
namespace {

using platform::PipeOpenFailure;
using testing::OpenStep;
using testing::RecordingSleeper;
using testing::reply_frame;
using testing::ScriptedOpener;
using testing::testdata;

TEST(StartScanBody, KindWordFirstThenThePathEscaped) {
  const struct {
    ScanTarget target;
    std::string_view body;
  } cases[] = {
      {{ScanTargetKind::directory, "/home/u/Data"},
       R"({"target":{"kind":"directory","path":"/home/u/Data"}})"},
      {{ScanTargetKind::file, "/tmp/a.txt"}, R"({"target":{"kind":"file","path":"/tmp/a.txt"}})"},
      {{ScanTargetKind::file, "C:\\Data"}, R"({"target":{"kind":"file","path":"C:\\Data"}})"},
      {{ScanTargetKind::file, "say \"hi\"\tnow"},
       R"({"target":{"kind":"file","path":"say \"hi\"\tnow"}})"},
      {{ScanTargetKind::file, "caf\xc3\xa9/\xe2\x80\xae"},
       "{\"target\":{\"kind\":\"file\",\"path\":\"caf\xc3\xa9/\xe2\x80\xae\"}}"},
      {{ScanTargetKind::file, std::string_view("\x01\n", 2)},
       R"({"target":{"kind":"file","path":"\u0001\n"}})"},
      {{ScanTargetKind::file, ""}, R"({"target":{"kind":"file","path":""}})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(start_scan_request_body(c.target), c.body);
  EXPECT_EQ(job_request_body("j-\"1"), R"({"job_id":"j-\"1"})");
}

// The three requests as one table: what they send and how they read replies.
struct Request {
  const char* name;
  std::uint16_t wire_kind;
  std::uint16_t good_reply_kind;
  std::string good_body;
  // Runs the request against the given opener and sleeper and reduces its result to nullopt on
  // success or to the error code.
  std::function<std::optional<EndpointError>(platform::PipeOpener&, platform::Sleeper&)> call;
};

// Drops the success value so that requests with different record types can share one table and one
// comparison.
template <typename T>
std::optional<EndpointError> error_of(const std::expected<T, EndpointError>& result) {
  return result ? std::nullopt : std::optional(result.error());
}

std::vector<Request> requests() {
  return {
      {"start", 1, 2, testdata("scan-accepted.json"),
       [](auto& opener, auto& sleeper) {
         // Start is sent as a directory scan of /srv/x, the body the frame test below expects
         // under wire kind 1.
         return error_of(request_start_scan(opener, sleeper, "/srv/x", true));
       }},
      {"progress", 4, 5, testdata("scan-progress.json"),
       [](auto& opener, auto& sleeper) {
         return error_of(request_scan_progress(opener, sleeper, "j-1"));
       }},
      {"cancel", 6, 7, "",
       [](auto& opener, auto& sleeper) {
         return error_of(request_cancel_scan(opener, sleeper, "j-1"));
       }},
  };
}

// On the control pipe, every reply other than the request's own success kind ends in refused, even
// an error frame whose class reads as denied. The status pipe instead lets the error class pick
// the code. Each case also checks that every connection handed out is closed exactly once and that
// only the control pipe name is opened.
TEST(ControlRequests, RepliesOtherThanTheExpectedKindAreRefused) {
  using E = EndpointError;
  for (const auto& request : requests()) {
    const struct {
      const char* name;
      OpenStep step;
      std::optional<EndpointError> error;
    } cases[] = {
        {"expected reply",
         {std::nullopt, reply_frame(request.good_reply_kind, request.good_body)},
         std::nullopt},
        {"no endpoint", {PipeOpenFailure::not_found, {}}, E::no_endpoint},
        {"denied", {PipeOpenFailure::denied, {}}, E::denied},
        {"error reply of a class",
         {std::nullopt, reply_frame(3, R"({"class":"denied"})")},
         E::refused},
        {"error reply unreadable", {std::nullopt, reply_frame(3, "??")}, E::refused},
        {"own request kind back", {std::nullopt, reply_frame(request.wire_kind, "{}")}, E::refused},
        {"kind 8", {std::nullopt, reply_frame(8, "{}")}, E::refused},
        {"kind 0", {std::nullopt, reply_frame(0, "")}, E::refused},
        {"bad version",
         {std::nullopt,
          [] {
            // Version 0 fails the header check, so the read fails before the kind is looked at.
            FrameHeader h;
            h.version = 0;
            h.kind = 2;
            return testing::header_bytes(h);
          }()},
         E::refused},
        {"too long",
         {std::nullopt,
          [] {
            FrameHeader h;
            h.kind = 2;
            // One byte over the body limit; the reply holds only the header, since the length
            // check fails before any body is read.
            h.body_length = MAX_BODY_LENGTH + 1;
            return testing::header_bytes(h);
          }()},
         E::refused},
        {"closes mid-header",
         {std::nullopt, reply_frame(request.good_reply_kind, "").substr(0, 5)},
         E::refused},
        {"closes mid-body",
         {std::nullopt, reply_frame(request.good_reply_kind, R"({"job_id":"j-1"})").substr(0, 33)},
         E::refused},
        {"write fails",
         {std::nullopt, reply_frame(request.good_reply_kind, request.good_body), true},
         E::refused},
    };
    for (const auto& c : cases) {
      // A fresh opener and sleeper for each case, so the logs checked below belong to this case
      // alone.
      ScriptedOpener opener({c.step});
      RecordingSleeper sleeper;
      EXPECT_EQ(request.call(opener, sleeper), c.error) << request.name << ": " << c.name;
      for (const auto& log : opener.logs)
        EXPECT_EQ(log->closed, 1) << c.name;
      for (const auto& name : opener.names)
        EXPECT_EQ(name, "larkspire-control");
    }
  }
}

// A reply of the right kind whose body does not decode into its record is incompatible, not
// refused. Here that means an extra field, an empty body, missing fields, or a progress body the
// record reader does not accept.
TEST(ControlRequests, AnExpectedReplyThatDoesNotReadIsIncompatible) {
  const struct {
    std::uint16_t kind;
    std::string body;
    bool start; // otherwise progress
  } cases[] = {
      {2, R"({"job_id":"j-1","accepted_at":"2026-05-01T10:00:00Z","extra":1})", true},
      {2, "", true},
      {2, R"({"job_id":"j-1"})", true},
      {5,
       R"({"job_id":"j-1","state":"paused","examined":0,"refusals":[],"findings":0,)"
       R"("accepted_at":"2026-05-01T10:00:00Z"})",
       false},
      {5, "{}", false},
  };
  for (const auto& c : cases) {
    ScriptedOpener opener({OpenStep{std::nullopt, reply_frame(c.kind, c.body)}});
    RecordingSleeper sleeper;
    const auto error = c.start ? error_of(request_start_scan(opener, sleeper, "/x", false))
                               : error_of(request_scan_progress(opener, sleeper, "j-1"));
    EXPECT_EQ(error, EndpointError::incompatible) << c.body;
  }
}

// Compares the exact bytes written on the first connection: a 28-byte header carrying the
// request's wire kind and body length, followed by the JSON body.
TEST(ControlRequests, TheRequestFrameCarriesTheBodyUnderTheWireKind) {
  for (const auto& request : requests()) {
    ScriptedOpener opener(
        {OpenStep{std::nullopt, reply_frame(request.good_reply_kind, request.good_body)}});
    RecordingSleeper sleeper;
    ASSERT_EQ(request.call(opener, sleeper), std::nullopt) << request.name;
    // Only start has a body of its own; progress and cancel both send the job id j-1.
    const std::string body = request.wire_kind == 1
                                 ? R"({"target":{"kind":"directory","path":"/srv/x"}})"
                                 : R"({"job_id":"j-1"})";
    FrameHeader header;
    header.kind = request.wire_kind;
    header.body_length = static_cast<std::uint32_t>(body.size());
    EXPECT_EQ(opener.logs.at(0)->written, testing::header_bytes(header) + body) << request.name;
  }
}

TEST(ControlRequests, ReadRecordsCarryTheEndpointsValues) {
  // Two open steps serve the two requests in order, each on its own connection.
  ScriptedOpener opener({OpenStep{std::nullopt, reply_frame(2, testdata("scan-accepted.json"))},
                         OpenStep{std::nullopt, reply_frame(5, testdata("scan-progress.json"))}});
  RecordingSleeper sleeper;
  const auto accepted = request_start_scan(opener, sleeper, "/x", false);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->job_id, "j-1");
  const auto progress = request_scan_progress(opener, sleeper, "j-1");
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->state, contract::JobState::running);
  EXPECT_EQ(progress->examined, 4u);
}

// Cancel's success carries no record, so the reply body is never parsed and any bytes are
// accepted.
TEST(ControlRequests, ACancelAcceptedWithABodyIsSuccessWhateverItHolds) {
  ScriptedOpener opener({OpenStep{std::nullopt, reply_frame(7, "not even json")}});
  RecordingSleeper sleeper;
  EXPECT_TRUE(request_cancel_scan(opener, sleeper, "j-1"));
}

// A path of MAX_BODY_LENGTH bytes plus the JSON around it makes the body longer than the limit.
// The pipe is still opened first, so it must be closed exactly once with nothing written.
TEST(ControlRequests, AStartBodyOverAMebibyteOpensAndClosesThePipeWithoutWriting) {
  ScriptedOpener opener({OpenStep{std::nullopt, reply_frame(2, testdata("scan-accepted.json"))}});
  RecordingSleeper sleeper;
  const std::string path(MAX_BODY_LENGTH, 'p');
  const auto result = request_start_scan(opener, sleeper, path, false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), EndpointError::refused);
  ASSERT_EQ(opener.logs.size(), 1u);
  EXPECT_EQ(opener.logs[0]->written, "");
  EXPECT_EQ(opener.logs[0]->closed, 1);
}

TEST(ControlRequests, TheBusyRetryComesBeforeTheExchange) {
  // Three busy answers and then a connection: one pause per busy answer before the fourth open
  // succeeds.
  std::vector<OpenStep> steps(3, OpenStep{PipeOpenFailure::busy, {}});
  steps.push_back(OpenStep{std::nullopt, reply_frame(7, "")});
  ScriptedOpener opener(steps);
  RecordingSleeper sleeper;
  EXPECT_TRUE(request_cancel_scan(opener, sleeper, "j-1"));
  EXPECT_EQ(sleeper.sleeps.size(), 3u);
}

// The probe only checks that the control pipe opens; the scripted reply bytes stay unread.
TEST(Reachability, OpensAndClosesWithoutWritingOrReading) {
  ScriptedOpener opener({OpenStep{std::nullopt, "unread"}});
  RecordingSleeper sleeper;
  EXPECT_TRUE(probe_control_endpoint(opener, sleeper));
  ASSERT_EQ(opener.logs.size(), 1u);
  EXPECT_EQ(opener.logs[0]->written, "");
  EXPECT_TRUE(opener.logs[0]->reads.empty());
  EXPECT_EQ(opener.logs[0]->closed, 1);
}

TEST(Reachability, ABusyPipeSleeps19TimesLogsTheBusyLineAndIsRefused) {
  // Exactly the 20 busy answers the retry budget allows, so no open ever succeeds.
  ScriptedOpener opener(std::vector<OpenStep>(20, OpenStep{PipeOpenFailure::busy, {}}));
  RecordingSleeper sleeper;
  ::testing::internal::CaptureStderr();
  const auto result = probe_control_endpoint(opener, sleeper);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), EndpointError::refused);
  EXPECT_EQ(sleeper.sleeps.size(), 19u);
  // log_line adds the program prefix and ends the line, as the captured text shows.
  EXPECT_EQ(log, "larkspire-desktop: control endpoint busy for 2000 ms; another client is "
                 "holding it or its serve loop has stopped\n");
}

TEST(Reachability, NoEndpointAndDeniedKeepTheirCodes) {
  RecordingSleeper sleeper;
  ScriptedOpener missing({OpenStep{PipeOpenFailure::not_found, {}}});
  EXPECT_EQ(probe_control_endpoint(missing, sleeper).error(), EndpointError::no_endpoint);
  // A denied answer after a busy one stops the retry loop at once with denied, and the busy line
  // is never logged because the budget was not used up.
  ScriptedOpener busy_then_denied(
      {OpenStep{PipeOpenFailure::busy, {}}, OpenStep{PipeOpenFailure::denied, {}}});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(probe_control_endpoint(busy_then_denied, sleeper).error(), EndpointError::denied);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace larkspire::endpoint
