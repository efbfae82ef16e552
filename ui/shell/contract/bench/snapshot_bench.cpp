// Reading and writing a ~100 KB status snapshot, beside nlohmann-json's parse
// (and parse + dump) and simdjson's DOM parse of the same bytes. After the
// runs it prints the ratios that the reader is held to:
//   our read        >= 5x nlohmann parse, and within 4x of simdjson DOM parse
//   our read+write  >= 3x nlohmann parse + dump

#include "bench_snapshot_body.hpp"
#include "contract/page/page_json.hpp"
#include "contract/records/status_snapshot.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>
#include <vector>

namespace {

using namespace larkspire::contract;

// Built on the first call and kept in a function-local static, so every benchmark measures the
// same bytes without rebuilding them.
const std::string& body() {
  static const std::string text = bench::make_snapshot_body(100 * 1024);
  return text;
}

// Throughput is iterations times body size: for example, 1000 iterations over a 102400-byte body
// count 102400000 bytes.
void count_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(body().size()));
}

void our_read(benchmark::State& state) {
  for (auto _ : state) {
    auto snapshot = read_status_snapshot(body());
    // SkipWithError marks the run as errored, and RatioReporter drops errored runs, so no ratio
    // uses it.
    if (!snapshot) state.SkipWithError("the benchmark body is unreadable");
    benchmark::DoNotOptimize(snapshot);
  }
  count_bytes(state);
}

// Reads and then writes page JSON each iteration, to set against nlohmann_parse_dump.
void our_read_write(benchmark::State& state) {
  for (auto _ : state) {
    auto snapshot = read_status_snapshot(body());
    if (!snapshot) state.SkipWithError("the benchmark body is unreadable");
    auto page = write_status_snapshot(*snapshot);
    benchmark::DoNotOptimize(page);
  }
  count_bytes(state);
}

void nlohmann_parse(benchmark::State& state) {
  for (auto _ : state) {
    auto document = nlohmann::json::parse(body());
    benchmark::DoNotOptimize(document);
  }
  count_bytes(state);
}

void nlohmann_parse_dump(benchmark::State& state) {
  for (auto _ : state) {
    auto text = nlohmann::json::parse(body()).dump();
    benchmark::DoNotOptimize(text);
  }
  count_bytes(state);
}

void simdjson_dom_parse(benchmark::State& state) {
  // The parser and the padded copy of the body are made once, outside the timed loop, so only the
  // parse is measured; the parser is reused across iterations.
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(body());
  for (auto _ : state) {
    auto document = parser.parse(padded);
    if (document.error() != simdjson::SUCCESS) state.SkipWithError("simdjson refused the body");
    benchmark::DoNotOptimize(document);
  }
  count_bytes(state);
}

// The registered function names are the keys that main passes to time_of.
BENCHMARK(our_read);
BENCHMARK(our_read_write);
BENCHMARK(nlohmann_parse);
BENCHMARK(nlohmann_parse_dump);
BENCHMARK(simdjson_dom_parse);

// Keeps the time per iteration of each benchmark for the ratios: the median
// of the repetitions when there are several, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  // A median aggregate, once seen for a name, replaces any iteration time and is not overwritten
  // by later iteration runs. All runs are still passed to ConsoleReporter, so the printed table is
  // unchanged.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        medians_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Gives 0 for a name with no kept run, which main treats as absent.
  [[nodiscard]] double time_of(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

private:
  // Adjusted real time per iteration, keyed by benchmark function name.
  std::map<std::string, double> times_;
  // Reading with operator[] inserts false for a new name, so a name counts as having a median only
  // after one has been recorded.
  std::map<std::string, bool> medians_;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Leftover unrecognised arguments end the program with status 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // All five benchmarks use the default time unit, so these times compare directly.
  const double read = reporter.time_of("our_read");
  const double read_write = reporter.time_of("our_read_write");
  const double nl_parse = reporter.time_of("nlohmann_parse");
  const double nl_parse_dump = reporter.time_of("nlohmann_parse_dump");
  const double simd = reporter.time_of("simdjson_dom_parse");
  std::printf("\nbody: %zu bytes\n", body().size());
  // A line is printed only when both times are positive, so a filtered-out or errored benchmark
  // drops its ratio; for example, 2.0 for nlohmann against 0.4 for ours prints 5.00x.
  if (read > 0 && nl_parse > 0) {
    std::printf("our read vs nlohmann parse:            %5.2fx faster (target >= 5)\n",
                nl_parse / read);
  }
  if (read > 0 && simd > 0) {
    std::printf("our read vs simdjson DOM parse:        %5.2fx slower (target <= 4)\n",
                read / simd);
  }
  if (read_write > 0 && nl_parse_dump > 0) {
    std::printf("our read+write vs nlohmann parse+dump: %5.2fx faster (target >= 3)\n",
                nl_parse_dump / read_write);
  }
  // The exit status does not depend on whether the targets are met.
  return 0;
}
