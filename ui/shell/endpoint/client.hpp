#pragma once
// What the host (commands, watcher) asks of the endpoint. Abstract so that the
// host's tests use a fake.

#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"
#include "endpoint/endpoint_error.hpp"
#include "platform/pipe.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>

namespace larkspire::endpoint {

class Client {
public:
  virtual ~Client() = default;
  virtual std::expected<contract::StatusSnapshot, EndpointError> fetch_status_snapshot() = 0;
  virtual std::expected<contract::FindingsResponseBody, EndpointError>
  fetch_findings(std::optional<std::uint32_t> limit) = 0;
  virtual std::expected<contract::ScanAcceptedBody, EndpointError>
  request_start_scan(std::string_view path, bool directory) = 0;
  virtual std::expected<contract::ScanProgressBody, EndpointError>
  request_scan_progress(std::string_view job_id) = 0;
  virtual std::expected<void, EndpointError> request_cancel_scan(std::string_view job_id) = 0;
  virtual std::expected<void, EndpointError> probe_control_endpoint() = 0;
};

// The real client over `opener`'s pipes: one connection per request, so it
// is safe to call from several threads at once. Clients may share an opener.
std::unique_ptr<Client> make_pipe_client(std::shared_ptr<platform::PipeOpener> opener);

} // namespace larkspire::endpoint
