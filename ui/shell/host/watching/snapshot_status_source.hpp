#pragma once
// The watcher's status source: one status-pipe request per read.

#include "host/watching/status_reading.hpp"

#include <memory>

namespace larkspire::host {

std::unique_ptr<StatusSource> make_snapshot_status_source();

} // namespace larkspire::host
