/*
 * Builds JSON request bodies and performs one control-pipe exchange per request. control_exchange
 * opens a connection, writes one frame and reads one reply, translating the reply's wire kind into
 * a ControlMessageKind. Each scan request then accepts only its own reply kind as success. Any
 * other kind, including the endpoint's error reply, is treated as refused, and a body that fails
 * to parse is treated as incompatible.
 */
#include "endpoint/control_client.hpp"

#include "contract/json/json_text.hpp"
#include "endpoint/pipe_open.hpp"

namespace larkspire::endpoint {

// Example: a directory target with path /tmp/a gives
// {"target":{"kind":"directory","path":"/tmp/a"}}. The path is escaped by append_json_string.
std::string start_scan_request_body(const ScanTarget& target) {
  std::string body = R"({"target":{"kind":)";
  body += target.kind == ScanTargetKind::directory ? "\"directory\"" : "\"file\"";
  body += ",\"path\":";
  contract::append_json_string(body, target.path);
  body += "}}";
  return body;
}

std::string job_request_body(std::string_view job_id) {
  std::string body = "{\"job_id\":";
  contract::append_json_string(body, job_id);
  body += '}';
  return body;
}

std::expected<ControlReply, EndpointError> control_exchange(platform::PipeOpener& opener,
                                                            platform::Sleeper& sleeper,
                                                            ControlMessageKind kind,
                                                            std::string_view body) {
  // Open failures are passed on unchanged; only failures after the open are mapped to refused.
  auto connection = open_control_endpoint(opener, sleeper);
  if (!connection) return std::unexpected(connection.error());
  // Found only now, so the pipe is opened and closed without a frame.
  if (body.size() > MAX_BODY_LENGTH) return std::unexpected(EndpointError::refused);
  // wire_value maps the declared kind to its wire number through the control table.
  if (!write_frame(**connection, wire_value(kind), body))
    return std::unexpected(EndpointError::refused);
  auto reply = read_wire_frame(**connection, CONTROL_HIGHEST_KIND);
  if (!reply) return std::unexpected(EndpointError::refused);
  // The range check above leaves only kinds the table knows; a gap in the
  // table would read as a refusal.
  const auto kind_read = control_kind_of_wire(reply->kind);
  if (!kind_read) return std::unexpected(EndpointError::refused);
  return ControlReply{*kind_read, std::move(reply->body)};
}

std::expected<contract::ScanAcceptedBody, EndpointError>
request_start_scan(platform::PipeOpener& opener, platform::Sleeper& sleeper, std::string_view path,
                   bool directory) {
  const std::string body =
      start_scan_request_body({directory ? ScanTargetKind::directory : ScanTargetKind::file, path});
  auto reply = control_exchange(opener, sleeper, ControlMessageKind::start_scan, body);
  if (!reply) return std::unexpected(reply.error());
  // An endpoint error reply also lands here as refused, and its body is not read.
  if (reply->kind != ControlMessageKind::scan_accepted)
    return std::unexpected(EndpointError::refused);
  auto accepted = contract::read_scan_accepted_body(reply->body);
  // A reply of the right kind whose body does not parse is reported as incompatible, not refused.
  if (!accepted) return std::unexpected(EndpointError::incompatible);
  return std::move(*accepted);
}

std::expected<contract::ScanProgressBody, EndpointError>
request_scan_progress(platform::PipeOpener& opener, platform::Sleeper& sleeper,
                      std::string_view job_id) {
  auto reply = control_exchange(opener, sleeper, ControlMessageKind::scan_progress_request,
                                job_request_body(job_id));
  if (!reply) return std::unexpected(reply.error());
  if (reply->kind != ControlMessageKind::scan_progress)
    return std::unexpected(EndpointError::refused);
  auto progress = contract::read_scan_progress_body(reply->body);
  if (!progress) return std::unexpected(EndpointError::incompatible);
  return std::move(*progress);
}

std::expected<void, EndpointError> request_cancel_scan(platform::PipeOpener& opener,
                                                       platform::Sleeper& sleeper,
                                                       std::string_view job_id) {
  auto reply =
      control_exchange(opener, sleeper, ControlMessageKind::cancel_scan, job_request_body(job_id));
  if (!reply) return std::unexpected(reply.error());
  // The cancel_accepted body is not inspected.
  if (reply->kind != ControlMessageKind::cancel_accepted)
    return std::unexpected(EndpointError::refused);
  return {};
}

std::expected<void, EndpointError> probe_control_endpoint(platform::PipeOpener& opener,
                                                          platform::Sleeper& sleeper) {
  // Success means only that the open succeeded; the connection is dropped on return.
  auto connection = open_control_endpoint(opener, sleeper);
  if (!connection) return std::unexpected(connection.error());
  return {};
}

} // namespace larkspire::endpoint
