// The status snapshot road over a real Unix socket (connect, request, a
// ~100 KB reply, read, contract check, page JSON) beside a bare transfer of
// the same bytes on the same socket with no parsing. Prints the ratio of the
// two mean times at the end.

#include "contract/page/page_json.hpp"
#include "endpoint/frame.hpp"
#include "endpoint/pipe_open.hpp"
#include "endpoint/status_client.hpp"
#include "platform/linux/pipe/test_double/frame_reply_server.hpp"
#include "platform/linux/pipe/unix_socket_pipe.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace larkspire;

// The endpoint fixture with its sensors repeated until the body is ~100 KB.
std::string large_snapshot_body() {
  // The fixture path comes from the LARKSPIRE_ENDPOINT_TESTDATA macro. The fixture must hold an
  // empty "sensors":[] array, because the splice below searches for it; if the search fails it
  // returns npos, and then replace throws std::out_of_range.
  std::ifstream in(LARKSPIRE_ENDPOINT_TESTDATA "/snapshot.json");
  std::ostringstream text;
  text << in.rdbuf();
  std::string body = text.str();
  std::string sensors;
  // Entries are added until the joined text reaches at least 100,000 characters, so the last entry
  // overshoots a little. The comma goes before every entry except the first, which keeps the array
  // valid JSON.
  for (int i = 0; sensors.size() < 100'000; ++i) {
    if (i > 0) sensors += ',';
    // Each entry gets its own sensor name and event count (1,000,000 + i). The reason string
    // carries escaped quotes.
    sensors += R"({"sensor":"sensor-)" + std::to_string(i) +
               R"(","collecting":true,"reason":"collecting \"normally\"","events_observed":)" +
               std::to_string(1'000'000 + i) +
               R"(,"native_dropped":3,"records_undecoded":4,"records_refused":5,)"
               R"("last_event_at":"2026-05-01T12:00:00.123456Z"})";
  }
  const std::string empty = R"("sensors":[])";
  // Replaces the empty array in place with the generated one. The rest of the fixture is left as
  // it was.
  body.replace(body.find(empty), empty.size(), R"("sensors":[)" + sensors + "]");
  return body;
}

// Members are set up in declaration order, so the body is built before the constructor body runs
// and encodes its length into the header.
struct Setup {
  std::string directory;
  std::string body = large_snapshot_body();
  std::unique_ptr<platform::linux_backend::FrameReplyServer> server;

  Setup() {
    directory = (std::filesystem::temp_directory_path() / "lk-bench-pipes").string();
    std::filesystem::create_directories(directory);
    endpoint::FrameHeader header;
    // Kind 2 is StatusMessageKind::snapshot. The other header fields keep their defaults: magic,
    // version 1, first word 0, second word 1.
    header.kind = 2;
    header.body_length = static_cast<std::uint32_t>(body.size());
    const auto head = endpoint::encode_frame_header(header);
    std::string reply(reinterpret_cast<const char*>(head.data()), head.size());
    // The server is given the complete reply bytes: the 28-byte header followed by the body.
    server = std::make_unique<platform::linux_backend::FrameReplyServer>(
        directory, std::string(endpoint::STATUS_PIPE_NAME), reply + body);
  }
};

// A function-local static, built on the first call. Both benchmarks call it before their timed
// loops, so the setup cost stays outside the measurement, and both share one server and one body.
Setup& setup() {
  static Setup instance;
  return instance;
}

// Each iteration measures the full path: fetch the snapshot, check it, and render it to page JSON.
// DoNotOptimize keeps the rendered page alive.
void snapshot_road(benchmark::State& state) {
  auto opener = platform::linux_backend::make_unix_socket_opener(setup().directory);
  for (auto _ : state) {
    auto snapshot = endpoint::fetch_status_snapshot(*opener);
    if (!snapshot) {
      state.SkipWithError("the snapshot road failed");
      break;
    }
    std::string page = contract::write_status_snapshot(*snapshot);
    benchmark::DoNotOptimize(page);
  }
  // Only body bytes are counted, not the 28 header bytes, so both benchmarks report the same byte
  // count per iteration.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(setup().body.size()));
}

void bare_transfer(benchmark::State& state) {
  auto opener = platform::linux_backend::make_unix_socket_opener(setup().directory);
  // 28 equals FRAME_HEADER_SIZE. The buffer holds header plus body, so one read_exact takes the
  // whole reply without looking at it.
  std::string buffer(28 + setup().body.size(), '\0');
  for (auto _ : state) {
    auto connection = opener->open(endpoint::STATUS_PIPE_NAME);
    if (!connection) {
      state.SkipWithError("open failed");
      break;
    }
    (void)endpoint::write_frame(**connection, 1, {});
    auto bytes = std::as_writable_bytes(std::span(buffer.data(), buffer.size()));
    if (!(*connection)->read_exact(bytes)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(buffer);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(setup().body.size()));
}

// Real time is measured so that time spent waiting on the socket and the server counts.
BENCHMARK(snapshot_road)->UseRealTime();
BENCHMARK(bare_transfer)->UseRealTime();

// Keeps each benchmark's mean real time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Keeps only per-iteration runs (not aggregates) that ran at least once. Microsecond times are
  // multiplied by 1000, so 12.5 µs is stored as 12500; nanosecond times pass unchanged. A later
  // run with the same name overwrites an earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        mean_ns[run.run_name.function_name] =
            run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
  }
  std::map<std::string, double> mean_ns;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Example: road 40000 ns and bare 10000 ns print 4.00x. Nothing is printed if either benchmark
  // is missing or the bare mean is zero.
  const auto road = reporter.mean_ns.find("snapshot_road");
  const auto bare = reporter.mean_ns.find("bare_transfer");
  if (road != reporter.mean_ns.end() && bare != reporter.mean_ns.end() && bare->second > 0)
    std::printf("snapshot body %zu bytes; snapshot road / bare transfer: %.2fx (target <= 4x)\n",
                setup().body.size(), road->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
