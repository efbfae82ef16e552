/*
 * Tests handle_command directly. FakeEndpoint runs the work at once on the calling thread,
 * FakePicker holds its callback until the test answers, and Recorder notes the log lines, the
 * answer and how many lines preceded it. The tests check that each endpoint command makes one
 * request and logs once before answering, and that endpoint failures reject with their error text.
 * They also check that argument errors reject with no work and no log line, that only exact names
 * are handled, and how picker requests and results become answers.
 */
#include "command_fakes.hpp"
#include "host/commands/commands.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspire::host {
namespace {

using testing::FakeEndpoint;
using testing::FakePicker;
using testing::Recorder;

// One call and the request string that FakeEndpoint should record for it.
struct Case {
  std::string name;
  std::string arguments;
  std::string request; // what reached the endpoint
};

// Every endpoint command with valid arguments: one request, one log line
// before the answer, the endpoint's JSON handed on as the value.
TEST(HostCommands, EndpointCommandsReachTheEndpointAndLogBeforeAnswering) {
  // Covers edge cases: non-object arguments for a command that takes none, a null max treated as
  // absent, the bounds 0 and 4294967295, an empty path, and an extra field that is ignored.
  const std::vector<Case> cases = {
      {"get_status_snapshot", "{}", "status_snapshot"},
      {"get_status_snapshot", "[1,2]", "status_snapshot"}, // takes no arguments
      {"get_findings", "{}", "findings none"},
      {"get_findings", R"({"max":null})", "findings none"},
      {"get_findings", R"({"max":0})", "findings 0"},
      {"get_findings", R"({"max":4294967295})", "findings 4294967295"},
      {"control_reachable", "{}", "control_reachable"},
      {"start_scan", R"({"path":"/home/a b","directory":true})", "start_scan /home/a b directory"},
      {"start_scan", R"({"path":"","directory":false,"extra":1})", "start_scan  file"},
      {"scan_progress", R"({"jobId":"j-1"})", "scan_progress j-1"},
      {"cancel_scan", R"({"jobId":"j-2"})", "cancel_scan j-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.arguments);
    FakeEndpoint endpoint;
    endpoint.answer = std::string(R"({"k":1})");
    Recorder recorder;
    auto call = recorder.call(c.name, c.arguments);
    // A null picker is allowed because none of these commands asks for it.
    ASSERT_TRUE(handle_command(call, endpoint, nullptr, recorder.logger()));
    EXPECT_EQ(endpoint.requests, std::vector<std::string>{c.request});
    EXPECT_EQ(recorder.log, std::vector<std::string>{c.name + " -> ok"});
    // A count of 1 shows the single log line was written before the answer went out.
    EXPECT_EQ(recorder.lines_at_answer, 1u);
    EXPECT_EQ(recorder.answers, 1);
    EXPECT_EQ(recorder.answer, (platform::Answer{true, R"({"k":1})"}));
  }
}

TEST(HostCommands, EndpointFailuresRejectWithTheErrorTextAndLogIt) {
  // Each text becomes the endpoint's failure, and it must appear verbatim in both the log line and
  // the rejection payload.
  for (std::string error : {"no-endpoint", "refused", "denied", "incompatible", "unidentified"}) {
    for (auto [name, arguments] : std::array<std::pair<const char*, const char*>, 6>{{
             {"get_status_snapshot", "{}"},
             {"get_findings", "{}"},
             {"control_reachable", "{}"},
             {"start_scan", R"({"path":"/x","directory":false})"},
             {"scan_progress", R"({"jobId":"j"})"},
             {"cancel_scan", R"({"jobId":"j"})"},
         }}) {
      SCOPED_TRACE(std::string(name) + " " + error);
      FakeEndpoint endpoint;
      // FakeEndpoint returns this same failure for every request.
      endpoint.answer = std::unexpected(error);
      Recorder recorder;
      auto call = recorder.call(name, arguments);
      ASSERT_TRUE(handle_command(call, endpoint, nullptr, recorder.logger()));
      EXPECT_EQ(recorder.log, std::vector<std::string>{std::string(name) + " -> " + error});
      EXPECT_EQ(recorder.lines_at_answer, 1u);
      EXPECT_EQ(recorder.answer, (platform::Answer{false, error}));
    }
  }
}

// The page tells endpoint failures apart by these words; an argument error
// must never look like one of them.
bool mentions_an_endpoint_failure(const std::string& text) {
  // This is a plain substring search, so a payload containing any of these words anywhere counts
  // as one.
  for (const char* word : {"no-endpoint", "unidentified", "incompatible", "refused", "denied",
                           "not installed", "no such file", "permission", "schema", "version"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

TEST(HostCommands, ArgumentErrorsRejectWithoutWorkOrLogLine) {
  // Covers out-of-range max (-1, 4294967296), non-integers (2.5, and 1e3 in exponent form), wrong
  // types, missing fields, the misspelled key job_id, and arguments that are not an object or not
  // JSON.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get_findings", R"({"max":-1})"},
      {"get_findings", R"({"max":4294967296})"},
      {"get_findings", R"({"max":2.5})"},
      {"get_findings", R"({"max":1e3})"},
      {"get_findings", R"({"max":"3"})"},
      {"get_findings", R"({"max":true})"},
      {"get_findings", R"({"max":[1]})"},
      {"get_findings", "[]"},
      {"get_findings", "not json"},
      {"start_scan", R"({"path":"/x","directory":"true"})"},
      {"start_scan", R"({"path":"/x"})"},
      {"start_scan", R"({"directory":true})"},
      {"start_scan", R"({"path":7,"directory":true})"},
      {"start_scan", R"({"path":null,"directory":true})"},
      {"scan_progress", "{}"},
      {"scan_progress", R"({"jobId":12})"},
      {"scan_progress", R"({"job_id":"j"})"},
      {"cancel_scan", R"({"jobId":{}})"},
      {"pick_scan_target", "{}"},
      {"pick_scan_target", R"({"directory":1})"},
      {"pick_scan_target", R"({"directory":null})"},
  };
  for (const auto& [name, arguments] : cases) {
    SCOPED_TRACE(name + " " + arguments);
    FakeEndpoint endpoint;
    FakePicker picker;
    Recorder recorder;
    auto call = recorder.call(name, arguments);
    ASSERT_TRUE(handle_command(call, endpoint, &picker, recorder.logger()));
    EXPECT_TRUE(endpoint.requests.empty());
    EXPECT_TRUE(picker.requests.empty());
    EXPECT_TRUE(recorder.log.empty());
    // The rejection must already be present when handle_command returns.
    ASSERT_TRUE(recorder.answer);
    EXPECT_FALSE(recorder.answer->ok);
    EXPECT_FALSE(recorder.answer->payload.empty());
    EXPECT_FALSE(mentions_an_endpoint_failure(recorder.answer->payload))
        << recorder.answer->payload;
  }
}

// Names that differ by case, by surrounding whitespace, by a newline, by a trailing NUL or by an
// extra letter must all be refused.
TEST(HostCommands, OnlyTheSevenExactNamesAreHandled) {
  for (const std::string& name : std::vector<std::string>{
           "Get_status_snapshot", "get_status_snapshot ", " start_scan", "start_scaN",
           "get_snapshot", "", "pick_scan_targets", "cancel_scan\n", "control_reachablE",
           std::string("get_findings\0", 13)}) {
    SCOPED_TRACE(name);
    FakeEndpoint endpoint;
    Recorder recorder;
    auto call = recorder.call(name);
    EXPECT_FALSE(handle_command(call, endpoint, nullptr, recorder.logger()));
    EXPECT_TRUE(call.responder.pending()); // left for the framework's not-found answer
    EXPECT_TRUE(endpoint.requests.empty());
    EXPECT_TRUE(recorder.log.empty());
  }
}

TEST(HostCommands, PickerTitlesFollowTheKindOfTarget) {
  for (bool directory : {true, false}) {
    FakeEndpoint endpoint;
    FakePicker picker;
    Recorder recorder;
    auto call = recorder.call("pick_scan_target",
                              directory ? R"({"directory":true})" : R"({"directory":false})");
    ASSERT_TRUE(handle_command(call, endpoint, &picker, recorder.logger()));
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].directory, directory);
    EXPECT_EQ(picker.requests[0].title, directory ? "Choose a folder for Larkspire to examine"
                                                  : "Choose a file for Larkspire to examine");
    // The pick is asynchronous, so no answer exists until picker.answer runs the stored callback.
    EXPECT_FALSE(recorder.answer); // nothing until the picker answers
    picker.answer(platform::PickedNothing{});
    EXPECT_TRUE(endpoint.requests.empty());
  }
}

TEST(HostCommands, PickerResultsBecomeAPathOrNull) {
  struct PickCase {
    platform::PickResult result;
    std::string answer;
    std::string outcome;
  };
  // Covers JSON escaping of quote and backslash, the invalid byte 0xE9 replaced by U+FFFD, and %20
  // decoded to a space. A non-file scheme and a remote host both answer null and are logged as
  // cancelled.
  const std::vector<PickCase> cases = {
      {platform::PickedNothing{}, "null", "cancelled"},
      {platform::PickedPath{"/home/user/report.pdf"}, R"("/home/user/report.pdf")", "chosen"},
      {platform::PickedPath{"/tmp/\"quoted\"\\"}, R"("/tmp/\"quoted\"\\")", "chosen"},
      {platform::PickedPath{"/tmp/caf\xE9"}, "\"/tmp/caf\xEF\xBF\xBD\"", "chosen"},
      {platform::PickedUri{"file:///tmp/a%20b"}, R"("/tmp/a b")", "chosen"},
      {platform::PickedUri{"sftp://server/tmp/a"}, "null", "cancelled"},
      {platform::PickedUri{"file://server/share/a"}, "null", "cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    FakeEndpoint endpoint;
    FakePicker picker;
    Recorder recorder;
    auto call = recorder.call("pick_scan_target", R"({"directory":false})");
    ASSERT_TRUE(handle_command(call, endpoint, &picker, recorder.logger()));
    // Runs the stored callback synchronously, so the log line and the answer exist right after
    // this call.
    picker.answer(c.result);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"pick_scan_target -> " + c.outcome});
    // Pick outcomes are also logged before the answer.
    EXPECT_EQ(recorder.lines_at_answer, 1u);
    EXPECT_EQ(recorder.answer, (platform::Answer{true, c.answer}));
  }
}

} // namespace
} // namespace larkspire::host
