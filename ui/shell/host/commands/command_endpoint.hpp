#pragma once
// What the host commands need from the endpoint: each request already turned
// into the page's JSON text, or failed with one of the five error texts.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace larkspire::host {

// ok: the page's JSON value; error: "no-endpoint", "refused", "denied",
// "incompatible" or "unidentified".
using EndpointAnswer = std::expected<std::string, std::string>;

class CommandEndpoint {
public:
  virtual ~CommandEndpoint() = default;
  virtual EndpointAnswer status_snapshot() = 0;
  virtual EndpointAnswer findings(std::optional<std::uint32_t> max) = 0;
  // "null" on success.
  virtual EndpointAnswer control_reachable() = 0;
  virtual EndpointAnswer start_scan(const std::string& path, bool directory) = 0;
  virtual EndpointAnswer scan_progress(const std::string& job_id) = 0;
  // "null" on success.
  virtual EndpointAnswer cancel_scan(const std::string& job_id) = 0;
};

} // namespace larkspire::host
