/*
 * Reduces a read to reachability, the two compared counters and the set of inactive capability
 * names. A failed read gives the default observation: unreachable, with zero counts and no names.
 */
#include "host/watching/observation.hpp"

namespace larkspire::host {

Observation observe(const ReadResult& read) {
  if (!read) return {};
  Observation seen{.reachable = true,
                   .findings = read->detection.findings,
                   .matches_actionable = read->detection.matches_actionable,
                   .inactive = {}};
  for (const auto& entry : read->capabilities) {
    if (entry.state != contract::CapabilityState::active) {
      seen.inactive.emplace(contract::capability_display_name(entry.capability));
    }
  }
  return seen;
}

} // namespace larkspire::host
