#include "endpoint/client.hpp"
#include "endpoint/control_client.hpp"
#include "endpoint/status_client.hpp"
#include "platform/pipe.hpp"
#include "platform/sleeper.hpp"

namespace larkspire::endpoint {
namespace {

// Every call makes its own opener and sleeper, so calls from different
// threads share nothing.
class PipeClient final : public Client {
public:
  std::expected<contract::StatusSnapshot, EndpointError> fetch_status_snapshot() override {
    return endpoint::fetch_status_snapshot(*platform::make_system_pipe_opener());
  }
  std::expected<contract::FindingsResponseBody, EndpointError>
  fetch_findings(std::optional<std::uint32_t> limit) override {
    return endpoint::fetch_findings(*platform::make_system_pipe_opener(), limit);
  }
  std::expected<contract::ScanAcceptedBody, EndpointError>
  request_start_scan(std::string_view path, bool directory) override {
    return endpoint::request_start_scan(*platform::make_system_pipe_opener(),
                                        *platform::make_thread_sleeper(), path, directory);
  }
  std::expected<contract::ScanProgressBody, EndpointError>
  request_scan_progress(std::string_view job_id) override {
    return endpoint::request_scan_progress(*platform::make_system_pipe_opener(),
                                           *platform::make_thread_sleeper(), job_id);
  }
  std::expected<void, EndpointError> request_cancel_scan(std::string_view job_id) override {
    return endpoint::request_cancel_scan(*platform::make_system_pipe_opener(),
                                         *platform::make_thread_sleeper(), job_id);
  }
  std::expected<void, EndpointError> probe_control_endpoint() override {
    return endpoint::probe_control_endpoint(*platform::make_system_pipe_opener(),
                                            *platform::make_thread_sleeper());
  }
};

} // namespace

std::unique_ptr<Client> make_pipe_client() {
  return std::make_unique<PipeClient>();
}

} // namespace larkspire::endpoint
