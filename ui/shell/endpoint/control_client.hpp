#pragma once
// The control pipe: one exchange routine for any request, the three scan
// requests built on it and the reachability test.

#include "contract/records/scan_answers.hpp"
#include "endpoint/endpoint_error.hpp"
#include "endpoint/frame.hpp"
#include "platform/pipe.hpp"
#include "platform/sleeper.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace larkspire::endpoint {

enum class ScanTargetKind : std::uint8_t { directory, file };

struct ScanTarget {
  ScanTargetKind kind = ScanTargetKind::file;
  std::string_view path; // sent unchanged and unjudged
};

// {"target":{"kind":"directory"|"file","path":P}}
std::string start_scan_request_body(const ScanTarget& target);
// {"job_id":J}
std::string job_request_body(std::string_view job_id);

struct ControlReply {
  ControlMessageKind kind = ControlMessageKind::error;
  std::string body;
};

// Opens the pipe (with its busy retry), sends one frame and reads one reply.
// Every failure after the open is refused.
std::expected<ControlReply, EndpointError> control_exchange(platform::PipeOpener& opener,
                                                            platform::Sleeper& sleeper,
                                                            ControlMessageKind kind,
                                                            std::string_view body);

std::expected<contract::ScanAcceptedBody, EndpointError>
request_start_scan(platform::PipeOpener& opener, platform::Sleeper& sleeper, std::string_view path,
                   bool directory);

std::expected<contract::ScanProgressBody, EndpointError>
request_scan_progress(platform::PipeOpener& opener, platform::Sleeper& sleeper,
                      std::string_view job_id);

std::expected<void, EndpointError> request_cancel_scan(platform::PipeOpener& opener,
                                                       platform::Sleeper& sleeper,
                                                       std::string_view job_id);

// Opens the control pipe and closes it again at once, sending nothing.
std::expected<void, EndpointError> probe_control_endpoint(platform::PipeOpener& opener,
                                                          platform::Sleeper& sleeper);

} // namespace larkspire::endpoint
