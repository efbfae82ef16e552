#pragma once
// The host commands' endpoint over the two pipes: each answer read into its
// record and written out again as the page's JSON.

#include "endpoint/client.hpp"
#include "host/commands/command_endpoint.hpp"

#include <memory>

namespace larkspire::host {

class PipeCommandEndpoint final : public CommandEndpoint {
public:
  explicit PipeCommandEndpoint(std::unique_ptr<endpoint::Client> client)
      : client_(std::move(client)) {}

  EndpointAnswer status_snapshot() override;
  EndpointAnswer findings(std::optional<std::uint32_t> max) override;
  EndpointAnswer control_reachable() override;
  EndpointAnswer start_scan(const std::string& path, bool directory) override;
  EndpointAnswer scan_progress(const std::string& job_id) override;
  EndpointAnswer cancel_scan(const std::string& job_id) override;

private:
  std::unique_ptr<endpoint::Client> client_;
};

} // namespace larkspire::host
