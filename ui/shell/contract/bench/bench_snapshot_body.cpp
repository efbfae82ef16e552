#include "bench_snapshot_body.hpp"

#include <string>

namespace larkspire::contract::bench {
namespace {

// entry picks from these with i % 8, which matches the eight words, so each word appears once in
// every eight entries.
const char* const capability_words[] = {
    "process_observation", "file_observation", "network_observation", "scanning",
    "detection",           "quarantine",       "telemetry_upload",    "a_newer_capability"};
// Picked with i % 5 in entry, matching its five words.
const char* const state_words[] = {"active", "enabled", "degraded", "unsupported", "dormant"};

std::string n(std::size_t value) {
  return std::to_string(value);
}

// Hour is i % 24, minute is i % 60, each zero-padded below 10; the second is fixed, and the
// fraction 100 + i % 900 always has three digits. For example, i = 3 gives 03:03:07.103 with a
// +01:00 offset, while i = 5 gives 05:05:07.105 ending in Z.
std::string time_text(std::size_t i) {
  return "\"2026-03-01T" + std::string(i % 24 < 10 ? "0" : "") + n(i % 24) + ":" +
         std::string(i % 60 < 10 ? "0" : "") + n(i % 60) + ":07." + n(100 + i % 900) +
         (i % 3 == 0 ? "+01:00\"" : "Z\"");
}

// Every fourth entry has a null reason; the others hold a text whose \" escapes survive as escapes
// in the JSON, so the reader must decode them.
std::string entry(std::size_t i) {
  return R"({"capability":")" + std::string(capability_words[i % 8]) + R"(","state":")" +
         state_words[i % 5] + R"(","reason":)" +
         (i % 4 == 0 ? std::string("null")
                     : "\"entry " + n(i) + " reports \\\"ok\\\" after a restart\"") +
         "}";
}

// collecting is false only for multiples of 5; events_observed is 1000000 + i * 7919, so i = 2
// gives 1015838.
std::string sensor(std::size_t i) {
  return R"({"sensor":"sensor-)" + n(i) + R"(","collecting":)" + (i % 5 ? "true" : "false") +
         R"(,"reason":"collecting from provider )" + n(i) + R"(","events_observed":)" +
         n(1000000 + i * 7919) + R"(,"native_dropped":)" + n(i % 13) + R"(,"records_undecoded":)" +
         n(i % 7) + R"(,"records_refused":)" + n(i % 3) + R"(,"last_event_at":)" + time_text(i) +
         "}";
}

std::string loss(std::size_t i) {
  return R"({"source":"provider-)" + n(i) + R"(","reason":"buffer full at \u00e9tape )" + n(i) +
         R"(","count":)" + n(18446744073709551000ULL + i % 600) + R"(,"lower_bound":)" +
         (i % 2 ? "true" : "false") + "}";
}

// Commas go only between items, and a count of 0 gives "[]".
template <class Item>
std::string list(std::size_t count, Item item) {
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ',';
    out += item(i);
  }
  return out + "]";
}

// Only the entries, sensors and loss lists depend on `items`; every other field is fixed text,
// ending with a field of nested arrays and an object.
std::string body_of(std::size_t items) {
  return std::string(R"({"schema_version":"1.7","generated_at":"2026-03-01T10:00:00.5+01:00",)") +
         R"("agent":{"agent_id":"agent-7","boot_id":"boot-1","version":"4.2.0","os":"linux",)" +
         R"("arch":"x86_64","build_stamp":"nightly"},)" +
         R"("service":{"state":"running","uptime_seconds":86400,"started_at":"2026-02-28T10:00:00Z"},)" +
         R"("capabilities":{"snapshot_id":"m-1","agent_version":"4.2.0",)" +
         R"("created_at":"2026-03-01T08:59:00.123456Z","entries":)" + list(items, entry) + "}," +
         R"("sensors":)" + list(items, sensor) + "," +
         R"("identity":{"parents_resolved":10,"pid_reused":1,"orphaned":2,"snapshots":3,)" +
         R"("snapshot_unavailable":4,"corrections_emitted":5},)" +
         R"("network":[1,2,3,4,5,6,7,8,9,10,11],)" +
         R"("detection":{"indicators_loaded":500,"matches":7,"rules_loaded":40,"findings":2,)" +
         R"("rules_undecided":1,"generation":"g-12","activated_at":"2026-03-01T08:00:00Z",)" +
         R"("matches_actionable":9},)" +
         R"("queue":{"depth_records":12,"depth_bytes":4096,"oldest_age_seconds":30,)" +
         R"("level":"elevated","shed_records":0},)" +
         R"("spool":{"records":100,"bytes":65536,"quota_bytes":1048576,"reserve_remaining_bytes":8192,)" +
         R"("oldest_age_seconds":600,"lost":2,"append_errors":1,"last_recovery":[4,512,1,2,3]},)" +
         R"("store":[1000,2000000,4000000,5,6,7,8,9],)" +
         R"("projection":{"policy_hash":"sha256:abc","records_input":100,"records_projected":90,)" +
         R"("records_withheld":8,"records_redacted":3,"records_truncated":2},)" +
         R"("content":{"deferred":[{"target_id":"rules","version":"2026.03.01","failures":4,)" +
         R"("last_failure_at":"2026-03-01T07:00:00Z","next_attempt_at":"2026-03-01T11:00:00Z",)" +
         R"("reason":"digest mismatch"}],"last_outcome":"verified"},)" +
         R"("delivery":{"profile":"local","destination":"file-sink-local",)" +
         R"("last_attempt_at":"2026-03-01T08:58:00Z","last_success_at":null,"batches_sent":4,)" +
         R"("batches_retried":1,"records_accepted":1000,"records_rejected":2,)" +
         R"("consecutive_failures":0},)" + R"("loss":)" + list(items, loss) +
         R"(,"from_a_newer_endpoint":{"nested":[1,2,{"deeper":"text"}]}})";
}

} // namespace

// Starts at 16 items and adds 8 per step, rebuilding the whole body each time, so the result can
// pass min_bytes by up to one step's growth; a min_bytes of 0 gives the 16-item body.
std::string make_snapshot_body(std::size_t min_bytes) {
  std::size_t items = 16;
  std::string body = body_of(items);
  while (body.size() < min_bytes) {
    items += 8;
    body = body_of(items);
  }
  return body;
}

} // namespace larkspire::contract::bench
