#pragma once
// Opening the endpoint's two pipes: one attempt for the status pipe, up to 20
// for the control pipe while it is busy.

#include "endpoint/endpoint_error.hpp"
#include "platform/pipe.hpp"
#include "platform/sleeper.hpp"

#include <chrono>
#include <expected>
#include <memory>
#include <string_view>

namespace larkspire::endpoint {

inline constexpr std::string_view STATUS_PIPE_NAME = "larkspire-ui"; // \\.\pipe\larkspire-ui
inline constexpr std::string_view CONTROL_PIPE_NAME =
    "larkspire-control"; // \\.\pipe\larkspire-control

inline constexpr int CONTROL_OPEN_ATTEMPTS = 20;
inline constexpr std::chrono::milliseconds CONTROL_BUSY_PAUSE{100};

using OpenedPipe = std::expected<std::unique_ptr<platform::PipeConnection>, EndpointError>;

// A failed open as a code; a busy pipe that is not retried is refused.
EndpointError error_of_open_failure(platform::PipeOpenFailure failure);

OpenedPipe open_status_endpoint(platform::PipeOpener& opener);

// Sleeps CONTROL_BUSY_PAUSE after each busy answer but the last; after the
// last it logs the busy line and gives refused. Any other failure ends at once.
OpenedPipe open_control_endpoint(platform::PipeOpener& opener, platform::Sleeper& sleeper);

} // namespace larkspire::endpoint
