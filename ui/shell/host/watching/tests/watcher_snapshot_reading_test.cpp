/*
 * Checks that reading_of copies from a contract snapshot the four detection counters the reading
 * keeps, and every capability entry in order. rules_loaded and rules_undecided hold distinct
 * values, so a counter read from the wrong field would show.
 */
#include "host/watching/snapshot_reading.hpp"

#include <gtest/gtest.h>

namespace larkspire::host {
namespace {

using contract::CapabilityName;
using contract::CapabilityState;

TEST(WatcherSnapshotReading, TakesTheFourCountersAndEveryEntryInOrder) {
  contract::StatusSnapshot snapshot{};
  snapshot.detection.indicators_loaded = 11;
  snapshot.detection.matches = 22;
  snapshot.detection.rules_loaded = 99;
  snapshot.detection.findings = 33;
  snapshot.detection.rules_undecided = 98;
  snapshot.detection.matches_actionable = 44;
  // The duplicate scanning entry is kept, and an empty reason stays an empty string, distinct from
  // an absent one.
  snapshot.capabilities.entries = {
      {CapabilityName::scanning, CapabilityState::degraded, "paused"},
      {CapabilityName::scanning, CapabilityState::active, std::nullopt},
      {CapabilityName::unknown, CapabilityState::unknown, ""},
  };
  const StatusReading reading = reading_of(snapshot);
  EXPECT_EQ(reading.detection.indicators_loaded, 11u);
  EXPECT_EQ(reading.detection.matches, 22u);
  EXPECT_EQ(reading.detection.findings, 33u);
  EXPECT_EQ(reading.detection.matches_actionable, 44u);
  ASSERT_EQ(reading.capabilities.size(), 3u);
  EXPECT_EQ(reading.capabilities[0].reason, "paused");
  EXPECT_EQ(reading.capabilities[1].state, CapabilityState::active);
  EXPECT_FALSE(reading.capabilities[1].reason.has_value());
  EXPECT_EQ(reading.capabilities[2].capability, CapabilityName::unknown);
  EXPECT_EQ(reading.capabilities[2].reason, "");
}

} // namespace
} // namespace larkspire::host
