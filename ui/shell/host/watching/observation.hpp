#pragma once
// What one watcher pass keeps of its read, and what the next pass compares
// against (the baseline).

#include "host/watching/status_reading.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace larkspire::host {

struct Observation {
  bool reachable = false;
  std::uint64_t findings = 0;
  std::uint64_t matches_actionable = 0;
  // Display names of the capabilities whose entries are not active, each once,
  // in ascending byte order.
  std::set<std::string> inactive;

  friend bool operator==(const Observation&, const Observation&) = default;
};

using WatchBaseline = Observation;

Observation observe(const ReadResult& read);

} // namespace larkspire::host
