/*
 * Copies the four detection counters and each capability entry's name, state and reason from the
 * full snapshot into the smaller reading. The entries keep the endpoint's order, which decides
 * whose reason a capability alert shows when a name repeats.
 */
#include "host/watching/snapshot_reading.hpp"

namespace larkspire::host {

StatusReading reading_of(const contract::StatusSnapshot& snapshot) {
  const auto& d = snapshot.detection;
  StatusReading reading{.detection = {.indicators_loaded = d.indicators_loaded,
                                      .matches = d.matches,
                                      .findings = d.findings,
                                      .matches_actionable = d.matches_actionable},
                        .capabilities = {}};
  reading.capabilities.reserve(snapshot.capabilities.entries.size());
  for (const auto& entry : snapshot.capabilities.entries) {
    reading.capabilities.push_back({entry.capability, entry.state, entry.reason});
  }
  return reading;
}

} // namespace larkspire::host
