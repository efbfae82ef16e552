/*
 * Implements the status source with an endpoint client built from the pipe opener. Each read
 * fetches one status snapshot and either reduces it to a reading or maps the endpoint's error to
 * the matching read failure.
 */
#include "host/watching/snapshot_status_source.hpp"

#include "endpoint/client.hpp"
#include "host/watching/snapshot_reading.hpp"

namespace larkspire::host {
namespace {

ReadFailure failure_of(endpoint::EndpointError error) {
  switch (error) {
  case endpoint::EndpointError::no_endpoint:
    return ReadFailure::no_endpoint;
  case endpoint::EndpointError::refused:
    return ReadFailure::refused;
  case endpoint::EndpointError::denied:
    return ReadFailure::denied;
  case endpoint::EndpointError::incompatible:
    return ReadFailure::incompatible;
  case endpoint::EndpointError::unidentified:
    return ReadFailure::unidentified;
  }
  // An error value outside the five listed ones is reported as refused.
  return ReadFailure::refused;
}

class SnapshotStatusSource final : public StatusSource {
public:
  // The client is made once here and reused by every read.
  explicit SnapshotStatusSource(std::shared_ptr<platform::PipeOpener> pipes)
      : client_(endpoint::make_pipe_client(std::move(pipes))) {}

  ReadResult read_status() override {
    auto snapshot = client_->fetch_status_snapshot();
    if (!snapshot) return std::unexpected(failure_of(snapshot.error()));
    return reading_of(*snapshot);
  }

private:
  std::unique_ptr<endpoint::Client> client_;
};

} // namespace

std::unique_ptr<StatusSource>
make_snapshot_status_source(std::shared_ptr<platform::PipeOpener> pipes) {
  return std::make_unique<SnapshotStatusSource>(std::move(pipes));
}

} // namespace larkspire::host
