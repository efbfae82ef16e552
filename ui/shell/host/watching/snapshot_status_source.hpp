#pragma once
// The watcher's status source: one status-pipe request per read.

#include "host/watching/status_reading.hpp"
#include "platform/pipe.hpp"

#include <memory>

namespace larkspire::host {

std::unique_ptr<StatusSource>
make_snapshot_status_source(std::shared_ptr<platform::PipeOpener> pipes);

} // namespace larkspire::host
