// Readers share nothing but constant tables: several threads read bodies at
// the same time (run under ThreadSanitizer).

#include "contract/json/json_cursor.hpp"
#include "contract/json/value_reader.hpp"
#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace larkspire::contract {
namespace test_records {

// Read under a lenient policy, so the unknown key x in each element is skipped rather than failing
// the list.
struct Entry {
  CapabilityName capability;
  std::optional<std::string> reason;
  std::optional<Time> since;
};

} // namespace test_records

template <>
struct RecordTraits<test_records::Entry> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&test_records::Entry::capability>("capability", FieldKind::required),
                      field<&test_records::Entry::reason>("reason", FieldKind::optional),
                      field<&test_records::Entry::since>("since", FieldKind::defaulted));
};

namespace {

TEST(ConcurrentReading, ThreadsReadingAtTheSameTimeGetTheSameRecords) {
  // Builds a 200-element array; each element has an escaped character to decode, a distinct reason
  // and a nested unknown value to skip.
  std::string body = "[";
  for (int i = 0; i < 200; ++i) {
    body += (i == 0 ? "" : ",");
    body += R"({"capability":"scanning","reason":"r\u00e9ason )" + std::to_string(i) +
            R"(","since":"2024-05-01T12:00:00Z","x":[{"y":1e9}]})";
  }
  body += "]";
  constexpr int thread_count = 4;
  std::vector<std::size_t> counts(thread_count, 0);
  std::vector<int> malformed(thread_count, 0);
  {
    // The jthreads join when this block closes, so the checks below see every thread's last
    // writes.
    std::vector<std::jthread> threads;
    for (int t = 0; t < thread_count; ++t) {
      // Each thread writes only its own slot of counts and malformed, so the test shares no
      // mutable data beyond the body it reads.
      threads.emplace_back([&, t] {
        for (int round = 0; round < 20; ++round) {
          const auto entries = read_body<std::vector<test_records::Entry>>(body);
          counts[static_cast<std::size_t>(t)] = entries ? entries->size() : 0;
          // Appending x makes the body ill-formed, so every call must answer false and each tally
          // stay 0.
          malformed[static_cast<std::size_t>(t)] += is_well_formed_json(body + "x") ? 1 : 0;
        }
      });
    }
  }
  for (int t = 0; t < thread_count; ++t) {
    EXPECT_EQ(counts[static_cast<std::size_t>(t)], 200U);
    EXPECT_EQ(malformed[static_cast<std::size_t>(t)], 0);
  }
}

} // namespace
} // namespace larkspire::contract
