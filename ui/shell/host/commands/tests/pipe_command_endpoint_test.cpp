/*
 * Tests PipeCommandEndpoint against a fake endpoint::Client. Each endpoint method must pass its
 * arguments to the matching client call and answer with the page's JSON text, and each client
 * error must become its text. The fake records every request in order and, once failure is set,
 * fails every call with it, so one pass of ask_everything covers all seven answers.
 */
#include "contract/page/page_json.hpp"
#include "host/commands/pipe_command_endpoint.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspire::host {
namespace {

using endpoint::EndpointError;

// Answers every request with `failure` when set, otherwise with the records
// below; notes what it was asked.
struct FakeClient : endpoint::Client {
  // When set, every call returns this error instead of a value.
  std::optional<EndpointError> failure;
  // One entry per call, in call order, with its arguments written as text so the whole sequence
  // compares in one check.
  std::vector<std::string> asked;
  // Carries the job id "job-7", which the test later looks for in the start answer's JSON.
  contract::ScanAcceptedBody accepted{"job-7", {}};

  // Shared by every value-returning call, so the failure switch applies to all of them in the same
  // way.
  template <class T>
  std::expected<T, EndpointError> give(T value) {
    if (failure) return std::unexpected(*failure);
    return value;
  }
  std::expected<void, EndpointError> give_void() {
    if (failure) return std::unexpected(*failure);
    return {};
  }

  std::expected<contract::StatusSnapshot, EndpointError> fetch_status_snapshot() override {
    asked.push_back("snapshot");
    return give(contract::StatusSnapshot{});
  }
  std::expected<contract::FindingsResponseBody, EndpointError>
  fetch_findings(std::optional<std::uint32_t> limit) override {
    // An absent limit is written as "none", so the log tells it apart from an explicit 0.
    asked.push_back("findings " + (limit ? std::to_string(*limit) : "none"));
    return give(contract::FindingsResponseBody{});
  }
  std::expected<contract::ScanAcceptedBody, EndpointError>
  request_start_scan(std::string_view path, bool directory) override {
    asked.push_back("start " + std::string(path) + (directory ? " directory" : " file"));
    return give(accepted);
  }
  std::expected<contract::ScanProgressBody, EndpointError>
  request_scan_progress(std::string_view job_id) override {
    asked.push_back("progress " + std::string(job_id));
    return give(contract::ScanProgressBody{});
  }
  std::expected<void, EndpointError> request_cancel_scan(std::string_view job_id) override {
    asked.push_back("cancel " + std::string(job_id));
    return give_void();
  }
  std::expected<void, EndpointError> probe_control_endpoint() override {
    asked.push_back("probe");
    return give_void();
  }
};

// Calls each endpoint method once, in a fixed order. Both the expected request log and the answer
// indices below rely on this order: index 3 is the probe and index 6 the cancel.
std::vector<EndpointAnswer> ask_everything(PipeCommandEndpoint& endpoint) {
  return {endpoint.status_snapshot(),
          endpoint.findings(std::nullopt),
          endpoint.findings(0),
          endpoint.control_reachable(),
          endpoint.start_scan("/srv/x", true),
          endpoint.scan_progress("job-7"),
          endpoint.cancel_scan("job-7")};
}

TEST(PipeCommandEndpoint, RequestsCarryTheirArgumentsAndAnswersAreThePagesJson) {
  auto owned = std::make_unique<FakeClient>();
  FakeClient& client = *owned;
  PipeCommandEndpoint endpoint(std::move(owned));
  auto answers = ask_everything(endpoint);
  EXPECT_EQ(client.asked,
            (std::vector<std::string>{"snapshot", "findings none", "findings 0", "probe",
                                      "start /srv/x directory", "progress job-7", "cancel job-7"}));
  // ASSERT rather than EXPECT, so the indexing below never reads past the vector.
  ASSERT_EQ(answers.size(), 7u);
  for (const auto& answer : answers)
    ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answers[0], contract::write_status_snapshot(contract::StatusSnapshot{}));
  EXPECT_EQ(*answers[1], contract::write_findings_response_body(contract::FindingsResponseBody{}));
  // Calls that return nothing on success answer with the JSON literal null.
  EXPECT_EQ(*answers[3], "null");
  // Checks only that the quoted job id appears, not the whole written body.
  EXPECT_NE(answers[4]->find("\"job-7\""), std::string::npos);
  EXPECT_EQ(*answers[6], "null");
}

// Each error kind goes through all seven calls on a fresh fake, so every method must map the error
// to the same text.
TEST(PipeCommandEndpoint, EveryFailureBecomesItsText) {
  const std::vector<std::pair<EndpointError, std::string>> cases = {
      {EndpointError::no_endpoint, "no-endpoint"},
      {EndpointError::refused, "refused"},
      {EndpointError::denied, "denied"},
      {EndpointError::incompatible, "incompatible"},
      {EndpointError::unidentified, "unidentified"},
  };
  for (const auto& [error, text] : cases) {
    auto owned = std::make_unique<FakeClient>();
    owned->failure = error;
    PipeCommandEndpoint endpoint(std::move(owned));
    for (const auto& answer : ask_everything(endpoint)) {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error(), text);
    }
  }
}

} // namespace
} // namespace larkspire::host
