/*
 * Table-driven checks of the alert rules. Each case observes a before read and a now read, derives
 * alerts the way a watcher pass does, and compares the whole list of titles, bodies and kinds. A
 * second test checks what observe keeps of a read, including repeated names and the byte order of
 * inactive ones.
 */
#include "host/watching/alerts.hpp"
#include "host/watching/observation.hpp"
#include "tray_fakes.hpp"

#include <gtest/gtest.h>

namespace larkspire::host {
namespace {

using contract::CapabilityName;
using contract::CapabilityState;
using testing::entry;
using testing::reading;

// The tails are written out in full, so a change to the shared sentence in the alert code shows up
// in these cases.
constexpr std::string_view finding_tail =
    " on this endpoint. Nothing was blocked — this endpoint observes only.";
constexpr std::string_view detection_tail =
    " matched an indicator strong enough to justify a response. Nothing was blocked — this "
    "endpoint observes only.";

// indicators_loaded and matches stay at 1 because alerts ignore them; only findings and actionable
// counts vary.
DetectionCounts counts(std::uint64_t findings, std::uint64_t actionable) {
  return {
      .indicators_loaded = 1, .matches = 1, .findings = findings, .matches_actionable = actionable};
}

// A baseline with both listed capabilities active, so the before side adds no inactive names.
ReadResult all_active(DetectionCounts d) {
  return reading(d, {entry(CapabilityName::process_observation, CapabilityState::active),
                     entry(CapabilityName::network_observation, CapabilityState::active)});
}

// before and now are reads, not observations, so failures go through observe exactly as they do in
// a pass.
struct Case {
  const char* name;
  ReadResult before;
  ReadResult now;
  // The alerts in their order; an empty list means the pass raises nothing.
  std::vector<Alert> expected;
};

TEST(AlertRules, ChangesBetweenTwoPassesRaiseTheirAlerts) {
  // 300 bytes with a newline at every fiftieth. Cleaning drops the 6 newlines and leaves 294 x's,
  // which is over the 160 cap, so the body becomes 159 x's and the ellipsis.
  const std::string reason300 = [] {
    std::string r;
    for (int i = 0; i < 300; ++i)
      r += (i % 50 == 49) ? '\n' : 'x';
    return r;
  }();
  // A restored contact hides the degraded capability and the rising counts that arrive with it.
  // When two names stop, the title uses NetworkObservation, first in byte order, even though the
  // reading lists process first. The reason comes from that entry. A present but empty reason
  // leaves only the count suffix. Repeated unknown names collapse into one inactive name. A
  // capability that moves from degraded to unsupported stays inactive, so nothing is raised.
  const Case cases[] = {
      {"contact lost names the failure",
       all_active(counts(0, 0)),
       std::unexpected(ReadFailure::denied),
       {{"Larkspire is not answering", "This account may not read the local endpoint.",
         AlertKind::ContactLost}}},
      {"still unreachable raises nothing",
       std::unexpected(ReadFailure::no_endpoint),
       std::unexpected(ReadFailure::refused),
       {}},
      {"contact restored raises only that, whatever else changed",
       std::unexpected(ReadFailure::no_endpoint),
       reading(counts(7, 3),
               {entry(CapabilityName::process_observation, CapabilityState::degraded)}),
       {{"Larkspire is answering again", "The interface is reading the local endpoint again.",
         AlertKind::ContactRestored}}},
      {"nothing changed", all_active(counts(2, 1)), all_active(counts(2, 1)), {}},
      {"counts that fell raise nothing", all_active(counts(5, 4)), all_active(counts(2, 0)), {}},
      {"one new finding",
       all_active(counts(4, 0)),
       all_active(counts(5, 0)),
       {{"A rule found something", std::string{"1 new rule finding"}.append(finding_tail),
         AlertKind::RuleFinding}}},
      {"three new findings",
       all_active(counts(4, 0)),
       all_active(counts(7, 0)),
       {{"A rule found something", std::string{"3 new rule findings"}.append(finding_tail),
         AlertKind::RuleFinding}}},
      {"one and two new actionable events, after the finding",
       all_active(counts(0, 1)),
       all_active(counts(1, 3)),
       {{"A rule found something", std::string{"1 new rule finding"}.append(finding_tail),
         AlertKind::RuleFinding},
        {"A detection could have been acted on", std::string{"2 new events"}.append(detection_tail),
         AlertKind::ActionableDetection}}},
      {"one new actionable event",
       all_active(counts(0, 0)),
       all_active(counts(0, 1)),
       {{"A detection could have been acted on", std::string{"1 new event"}.append(detection_tail),
         AlertKind::ActionableDetection}}},
      {"one capability stops with a reason",
       all_active(counts(0, 0)),
       reading(counts(0, 0), {entry(CapabilityName::process_observation, CapabilityState::degraded,
                                    "driver\tunloaded\u202e"),
                              entry(CapabilityName::network_observation, CapabilityState::active)}),
       {{"Process observation is no longer active", "driverunloaded",
         AlertKind::CapabilityDegraded}}},
      {"one capability stops without a reason",
       all_active(counts(0, 0)),
       reading(counts(0, 0),
               {entry(CapabilityName::process_observation, CapabilityState::active),
                entry(CapabilityName::network_observation, CapabilityState::enabled)}),
       {{"Network observation is no longer active", "The endpoint gave no reason.",
         AlertKind::CapabilityDegraded}}},
      {"two stop, the first in byte order has no reason",
       all_active(counts(0, 0)),
       reading(counts(0, 0),
               {entry(CapabilityName::process_observation, CapabilityState::degraded, "gone"),
                entry(CapabilityName::network_observation, CapabilityState::degraded)}),
       {{"Network observation is no longer active", "2 capabilities stopped.",
         AlertKind::CapabilityDegraded}}},
      {"two stop, both with reasons",
       all_active(counts(0, 0)),
       reading(
           counts(0, 0),
           {entry(CapabilityName::process_observation, CapabilityState::degraded, "gone"),
            entry(CapabilityName::network_observation, CapabilityState::degraded, "no\nfilter")}),
       {{"Network observation is no longer active", "nofilter (1 more also stopped)",
         AlertKind::CapabilityDegraded}}},
      {"the reason comes from the first entry of that name, whatever its state",
       all_active(counts(0, 0)),
       reading(counts(0, 0),
               {entry(CapabilityName::process_observation, CapabilityState::active),
                entry(CapabilityName::network_observation, CapabilityState::active, "first"),
                entry(CapabilityName::network_observation, CapabilityState::degraded, "second")}),
       {{"Network observation is no longer active", "first", AlertKind::CapabilityDegraded}}},
      {"a reason that cleaning empties gives an empty body",
       all_active(counts(0, 0)),
       reading(counts(0, 0),
               {entry(CapabilityName::process_observation, CapabilityState::installed, "\n\t"),
                entry(CapabilityName::network_observation, CapabilityState::active)}),
       {{"Process observation is no longer active", "", AlertKind::CapabilityDegraded}}},
      {"an empty reason with more names begins with the count",
       all_active(counts(0, 0)),
       reading(counts(0, 0),
               {entry(CapabilityName::file_observation, CapabilityState::compiled, ""),
                entry(CapabilityName::scanning, CapabilityState::enabled),
                entry(CapabilityName::telemetry_upload, CapabilityState::unknown)}),
       {{"File observation is no longer active", " (2 more also stopped)",
         AlertKind::CapabilityDegraded}}},
      {"a long reason with line breaks is cleaned then cut",
       all_active(counts(0, 0)),
       reading(counts(0, 0),
               {entry(CapabilityName::detection, CapabilityState::degraded, reason300)}),
       {{"Detection is no longer active", std::string(159, 'x') + "…",
         AlertKind::CapabilityDegraded}}},
      {"a word the reader did not know stops as Unknown",
       reading(counts(0, 0), {}),
       reading(counts(0, 0), {entry(CapabilityName::unknown, CapabilityState::active),
                              entry(CapabilityName::unknown, CapabilityState::degraded)}),
       {{"Unknown is no longer active", "The endpoint gave no reason.",
         AlertKind::CapabilityDegraded}}},
      {"a name already inactive is not raised again",
       reading(counts(0, 0), {entry(CapabilityName::scanning, CapabilityState::degraded)}),
       reading(counts(0, 0), {entry(CapabilityName::scanning, CapabilityState::unsupported)}),
       {}},
      {"all three kinds in order",
       reading(counts(1, 1), {}),
       reading(counts(2, 2), {entry(CapabilityName::quarantine, CapabilityState::degraded)}),
       {{"Quarantine is no longer active", "The endpoint gave no reason.",
         AlertKind::CapabilityDegraded},
        {"A rule found something", std::string{"1 new rule finding"}.append(finding_tail),
         AlertKind::RuleFinding},
        {"A detection could have been acted on", std::string{"1 new event"}.append(detection_tail),
         AlertKind::ActionableDetection}}},
  };
  for (const auto& c : cases) {
    // Each case carries its own trace label, so a failing comparison names the case it came from.
    SCOPED_TRACE(c.name);
    // The now read is passed twice: observe makes the observation from it, and derive_alerts needs
    // the read itself for reasons and failure codes.
    EXPECT_EQ(derive_alerts(observe(c.before), observe(c.now), c.now), c.expected);
  }
}

TEST(Observation, InactiveNamesAreUniqueAndInByteOrder) {
  // TelemetryUpload appears twice with two non-active states, and Scanning is active, so the set
  // must hold two names, each once, sorted, with the active one left out.
  const auto seen = observe(
      reading(counts(3, 2), {entry(CapabilityName::telemetry_upload, CapabilityState::degraded),
                             entry(CapabilityName::durable_retention, CapabilityState::unknown),
                             entry(CapabilityName::telemetry_upload, CapabilityState::compiled),
                             entry(CapabilityName::scanning, CapabilityState::active)}));
  EXPECT_TRUE(seen.reachable);
  EXPECT_EQ(seen.findings, 3u);
  EXPECT_EQ(seen.matches_actionable, 2u);
  // DurableRetention sorts before TelemetryUpload even though it comes second in the reading.
  EXPECT_EQ(seen.inactive, (std::set<std::string>{"DurableRetention", "TelemetryUpload"}));
  // A failed read gives exactly the default observation: unreachable, zero counts and no names.
  EXPECT_EQ(observe(std::unexpected(ReadFailure::refused)), Observation{});
}

} // namespace
} // namespace larkspire::host
