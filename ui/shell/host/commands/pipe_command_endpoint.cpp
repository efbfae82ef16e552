/*
 * Adapts the endpoint client to CommandEndpoint, so each method makes exactly one client request
 * and turns its result into an EndpointAnswer. Results that carry data are written out as the
 * page's JSON by the contract writers. Commands that carry no data answer the JSON literal null.
 * Every failure becomes an unexpected value holding endpoint::error_text of the client's error.
 */
#include "host/commands/pipe_command_endpoint.hpp"

#include "contract/page/page_json.hpp"

namespace larkspire::host {
namespace {

// Result must test as bool and offer error() and operator*. `write` receives the unwrapped record
// and returns its JSON text.
template <class Result, class Write>
EndpointAnswer page_json(const Result& result, Write write) {
  if (!result) return std::unexpected(std::string(endpoint::error_text(result.error())));
  return write(*result);
}

template <class Result>
EndpointAnswer null_on_success(const Result& result) {
  if (!result) return std::unexpected(std::string(endpoint::error_text(result.error())));
  // A success that carries no value reaches the page as the JSON text null. control_reachable and
  // cancel_scan answer this way.
  return std::string("null");
}

} // namespace

EndpointAnswer PipeCommandEndpoint::status_snapshot() {
  return page_json(client_->fetch_status_snapshot(),
                   [](const auto& snapshot) { return contract::write_status_snapshot(snapshot); });
}

EndpointAnswer PipeCommandEndpoint::findings(std::optional<std::uint32_t> max) {
  return page_json(client_->fetch_findings(max),
                   [](const auto& body) { return contract::write_findings_response_body(body); });
}

EndpointAnswer PipeCommandEndpoint::control_reachable() {
  return null_on_success(client_->probe_control_endpoint());
}

EndpointAnswer PipeCommandEndpoint::start_scan(const std::string& path, bool directory) {
  return page_json(client_->request_start_scan(path, directory),
                   [](const auto& body) { return contract::write_scan_accepted_body(body); });
}

EndpointAnswer PipeCommandEndpoint::scan_progress(const std::string& job_id) {
  return page_json(client_->request_scan_progress(job_id),
                   [](const auto& body) { return contract::write_scan_progress_body(body); });
}

EndpointAnswer PipeCommandEndpoint::cancel_scan(const std::string& job_id) {
  return null_on_success(client_->request_cancel_scan(job_id));
}

} // namespace larkspire::host
