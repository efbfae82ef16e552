#pragma once
// A recording endpoint, a picker that answers when the test says so, and a
// call whose answer and log position are kept.

#include "host/commands/command_endpoint.hpp"
#include "host/commands/commands.hpp"
#include "platform/command_call.hpp"
#include "platform/picker.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::host::testing {

// Also runs the commands' work on it at once, on the calling thread.
struct FakeEndpoint : CommandEndpoint, EndpointRunner {
  std::vector<std::string> requests; // one entry per pipe operation
  EndpointAnswer answer = std::string("{}");

  void run(EndpointWork work, EndpointAnswered answered) override { answered(work(*this)); }

  EndpointAnswer status_snapshot() override { return record("status_snapshot"); }
  EndpointAnswer findings(std::optional<std::uint32_t> max) override {
    return record("findings " + (max ? std::to_string(*max) : std::string("none")));
  }
  EndpointAnswer control_reachable() override { return record("control_reachable"); }
  EndpointAnswer start_scan(const std::string& path, bool directory) override {
    return record("start_scan " + path + (directory ? " directory" : " file"));
  }
  EndpointAnswer scan_progress(const std::string& job_id) override {
    return record("scan_progress " + job_id);
  }
  EndpointAnswer cancel_scan(const std::string& job_id) override {
    return record("cancel_scan " + job_id);
  }

private:
  EndpointAnswer record(std::string request) {
    requests.push_back(std::move(request));
    return answer;
  }
};

struct FakePicker : platform::Picker {
  std::vector<platform::PickRequest> requests;
  std::function<void(platform::PickResult)> pending;

  void pick(const platform::PickRequest& request,
            std::function<void(platform::PickResult)> done) override {
    requests.push_back(request);
    pending = std::move(done);
  }
  void answer(platform::PickResult result) { std::exchange(pending, nullptr)(std::move(result)); }
};

// Collects log lines and the answer, noting how many lines were written when
// the answer went out.
struct Recorder {
  std::vector<std::string> log;
  std::optional<platform::Answer> answer;
  std::size_t lines_at_answer = 0;
  int answers = 0;

  platform::CommandCall call(std::string name, std::string arguments = "{}") {
    return {std::move(name), std::move(arguments), platform::Responder([this](platform::Answer a) {
              answer = std::move(a);
              lines_at_answer = log.size();
              ++answers;
            })};
  }
  std::function<void(std::string_view)> logger() {
    return [this](std::string_view line) { log.emplace_back(line); };
  }
};

} // namespace larkspire::host::testing
