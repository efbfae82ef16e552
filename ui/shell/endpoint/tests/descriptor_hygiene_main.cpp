// Runs 10 000 mixed requests over the real pipes (LARKSPIRE_PIPE_DIR, served by
// the stand-in endpoint with a scenario that cycles through good replies and
// every kind of failure) and a missing directory, then checks that the
// process holds exactly the descriptors it held before. With a directory
// argument, also opens the pipes there, which are kept busy. Driven by
// socket_roads_test.py.

#include "endpoint/client.hpp"
#include "endpoint/control_client.hpp"
#include "endpoint/status_client.hpp"
#include "platform/linux/pipe/unix_socket_pipe.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Counts the entries under /proc/self/fd. Any descriptor the iteration itself opens appears in
// both the before and after counts, so the comparison is unaffected.
std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// Lets busy retries run through all their attempts without waiting.
class NoSleep final : public larkspire::platform::Sleeper {
public:
  void sleep_for(std::chrono::milliseconds) override {}
};

} // namespace

int main(int argc, char** argv) {
  namespace endpoint = larkspire::endpoint;
  const auto client = endpoint::make_pipe_client(larkspire::platform::make_system_pipe_opener());
  // An opener rooted in a directory that does not exist, so every open on it fails and the failure
  // path runs without a live endpoint.
  const auto missing = larkspire::platform::linux_backend::make_unix_socket_opener(
      "/nonexistent-larkspire-pipe-dir");
  NoSleep no_sleep;
  std::map<std::string, int> outcomes;
  // Tallies each outcome under ok or under the error's text; the error value passed on success is
  // ignored.
  const auto count = [&](bool ok, endpoint::EndpointError error) {
    ++outcomes[ok ? "ok" : std::string(endpoint::error_text(error))];
  };

  // Taken after both openers exist, so only descriptors opened by the requests themselves can
  // change the count.
  const std::size_t before = open_descriptors();
  for (int i = 0; i < 10'000; ++i) {
    // Seven cases rotate through every client call plus one start on the missing directory; 10 000
    // runs give each case 1 428 or 1 429 turns.
    switch (i % 7) {
    case 0: {
      const auto r = client->fetch_status_snapshot();
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    case 1: {
      // Odd i sends a limit of 5 and even i sends none; i values with i % 7 == 1 alternate in
      // parity, so both bodies are sent.
      const auto r = client->fetch_findings(i % 2 ? std::optional<std::uint32_t>(5) : std::nullopt);
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    case 2: {
      const auto r = client->request_start_scan("/srv/data", true);
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    case 3: {
      const auto r = client->request_scan_progress("job-1");
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    case 4: {
      const auto r = client->request_cancel_scan("job-1");
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    case 5: {
      const auto r = client->probe_control_endpoint();
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    default: {
      const auto r = endpoint::request_start_scan(*missing, no_sleep, "/x", false);
      count(r.has_value(), r ? endpoint::EndpointError{} : r.error());
      break;
    }
    }
  }
  // Each of the 200 rounds pairs a status read with a control probe against the busy directory.
  if (argc > 1) {
    const auto busy = larkspire::platform::linux_backend::make_unix_socket_opener(argv[1]);
    for (int i = 0; i < 200; ++i) {
      const auto status = endpoint::fetch_status_snapshot(*busy);
      count(status.has_value(), status ? endpoint::EndpointError{} : status.error());
      const auto control = endpoint::probe_control_endpoint(*busy, no_sleep);
      count(control.has_value(), control ? endpoint::EndpointError{} : control.error());
    }
  }
  const std::size_t after = open_descriptors();

  for (const auto& [outcome, n] : outcomes)
    std::printf("%s %d\n", outcome.c_str(), n);
  std::printf("descriptors before %zu after %zu\n", before, after);
  // Exit status 1 marks a changed descriptor count, whatever the request outcomes were.
  return before == after ? 0 : 1;
}
