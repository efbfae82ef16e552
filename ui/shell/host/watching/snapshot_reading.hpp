#pragma once
// What the watcher takes from a status snapshot.

#include "contract/records/status_snapshot.hpp"
#include "host/watching/status_reading.hpp"

namespace larkspire::host {

StatusReading reading_of(const contract::StatusSnapshot& snapshot);

} // namespace larkspire::host
