/*
 * Runs the two status-pipe requests: open one connection, write a request frame, read one reply
 * frame and decode its body into a contract record. A failed open keeps its mapped code, and a
 * failed write or frame read becomes refused. An error-kind reply is turned into a code by its
 * error class. The snapshot path also checks the major number of the schema version and answers
 * incompatible when it is not spoken. The findings path answers incompatible for any reply it
 * cannot read.
 */
#include "endpoint/status_client.hpp"

#include "contract/records/error_body.hpp"
#include "endpoint/contract_version.hpp"
#include "endpoint/frame.hpp"
#include "endpoint/pipe_open.hpp"

namespace larkspire::endpoint {

std::string findings_request_body(std::optional<std::uint32_t> limit) {
  if (!limit) return "{}";
  // For example, a limit of 25 gives {"max_findings":25}, 19 bytes; a limit of 0 is sent as
  // written and is not treated as no limit.
  return "{\"max_findings\":" + std::to_string(*limit) + "}";
}

std::expected<contract::StatusSnapshot, EndpointError>
fetch_status_snapshot(platform::PipeOpener& opener) {
  auto connection = open_status_endpoint(opener);
  if (!connection) return std::unexpected(connection.error());
  if (!write_frame(**connection, wire_value(StatusMessageKind::snapshot_request), {}))
    return std::unexpected(EndpointError::refused);
  const auto reply = read_frame(**connection);
  if (!reply) return std::unexpected(EndpointError::refused);

  switch (reply->kind) {
  case StatusMessageKind::snapshot: {
    auto snapshot = contract::read_status_snapshot(reply->body);
    if (!snapshot) return std::unexpected(EndpointError::refused);
    // The body is parsed before the version is checked, so a body that is not a snapshot at all is
    // refused, not incompatible.
    if (!speaks_contract_version(snapshot->schema_version))
      return std::unexpected(EndpointError::incompatible);
    return std::move(*snapshot);
  }
  case StatusMessageKind::error: {
    const auto error = contract::read_error_body(reply->body);
    return std::unexpected(error ? error_of_class(error->class_) : EndpointError::refused);
  }
  default:
    return std::unexpected(EndpointError::refused);
  }
}

std::expected<contract::FindingsResponseBody, EndpointError>
fetch_findings(platform::PipeOpener& opener, std::optional<std::uint32_t> limit) {
  auto connection = open_status_endpoint(opener);
  if (!connection) return std::unexpected(connection.error());
  const std::string body = findings_request_body(limit);
  // Checked before writing so an oversized body never reaches the pipe; with a uint32 limit this
  // body is at most 27 bytes.
  if (body.size() > MAX_BODY_LENGTH) return std::unexpected(EndpointError::refused);
  if (!write_frame(**connection, wire_value(StatusMessageKind::findings_request), body))
    return std::unexpected(EndpointError::refused);
  const auto reply = read_frame(**connection);
  if (!reply) return std::unexpected(EndpointError::refused);

  // Unlike the snapshot road, a reply that does not fit the request here means
  // the endpoint speaks another contract.
  switch (reply->kind) {
  case StatusMessageKind::findings: {
    auto findings = contract::read_findings_response_body(reply->body);
    if (!findings) return std::unexpected(EndpointError::incompatible);
    return std::move(*findings);
  }
  case StatusMessageKind::error: {
    const auto error = contract::read_error_body(reply->body);
    return std::unexpected(error ? error_of_class(error->class_) : EndpointError::incompatible);
  }
  default:
    return std::unexpected(EndpointError::incompatible);
  }
}

} // namespace larkspire::endpoint
