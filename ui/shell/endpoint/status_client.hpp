#pragma once
// The status pipe's two reads: the status snapshot and the findings list. One
// connection per request; nothing is logged or retried here.

#include "contract/records/findings.hpp"
#include "contract/records/status_snapshot.hpp"
#include "endpoint/endpoint_error.hpp"
#include "platform/pipe.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace larkspire::endpoint {

// {"max_findings":N} with a limit, {} without.
std::string findings_request_body(std::optional<std::uint32_t> limit);

std::expected<contract::StatusSnapshot, EndpointError>
fetch_status_snapshot(platform::PipeOpener& opener);

std::expected<contract::FindingsResponseBody, EndpointError>
fetch_findings(platform::PipeOpener& opener, std::optional<std::uint32_t> limit);

} // namespace larkspire::endpoint
