/*
 * Adapts the free status and control request functions to the Client interface by holding one
 * shared pipe opener and handing it to every call. Status reads pass the opener alone. Each
 * control request also gets a thread sleeper built for that call alone, which the control open
 * uses to pause between busy attempts. make_pipe_client is the only way to build one, so callers
 * see nothing but Client.
 */
#include "endpoint/client.hpp"
#include "endpoint/control_client.hpp"
#include "endpoint/status_client.hpp"
#include "platform/pipe.hpp"
#include "platform/sleeper.hpp"

namespace larkspire::endpoint {
namespace {

// Calls from different threads share only the opener, which is made for
// that; each makes its own sleeper.
class PipeClient final : public Client {
public:
  explicit PipeClient(std::shared_ptr<platform::PipeOpener> opener) : opener_(std::move(opener)) {}

  std::expected<contract::StatusSnapshot, EndpointError> fetch_status_snapshot() override {
    return endpoint::fetch_status_snapshot(*opener_);
  }
  std::expected<contract::FindingsResponseBody, EndpointError>
  fetch_findings(std::optional<std::uint32_t> limit) override {
    return endpoint::fetch_findings(*opener_, limit);
  }
  std::expected<contract::ScanAcceptedBody, EndpointError>
  request_start_scan(std::string_view path, bool directory) override {
    // The sleeper lives only for this call, so two threads issuing control requests at once never
    // touch the same sleeper.
    return endpoint::request_start_scan(*opener_, *platform::make_thread_sleeper(), path,
                                        directory);
  }
  std::expected<contract::ScanProgressBody, EndpointError>
  request_scan_progress(std::string_view job_id) override {
    return endpoint::request_scan_progress(*opener_, *platform::make_thread_sleeper(), job_id);
  }
  std::expected<void, EndpointError> request_cancel_scan(std::string_view job_id) override {
    return endpoint::request_cancel_scan(*opener_, *platform::make_thread_sleeper(), job_id);
  }
  std::expected<void, EndpointError> probe_control_endpoint() override {
    return endpoint::probe_control_endpoint(*opener_, *platform::make_thread_sleeper());
  }

private:
  // Every method dereferences this without a check, so the opener passed to make_pipe_client must
  // not be null.
  std::shared_ptr<platform::PipeOpener> opener_;
};

} // namespace

std::unique_ptr<Client> make_pipe_client(std::shared_ptr<platform::PipeOpener> opener) {
  return std::make_unique<PipeClient>(std::move(opener));
}

} // namespace larkspire::endpoint
