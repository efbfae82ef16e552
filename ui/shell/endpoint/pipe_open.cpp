/*
 * Maps platform pipe-open failures to endpoint error codes and opens the endpoint's two pipes. The
 * status pipe gets a single attempt. The control pipe is tried again only while the opener answers
 * busy, with a pause between attempts. Any other failure goes through error_of_open_failure at
 * once.
 */
#include "endpoint/pipe_open.hpp"

#include "platform/log.hpp"

namespace larkspire::endpoint {

EndpointError error_of_open_failure(platform::PipeOpenFailure failure) {
  switch (failure) {
  case platform::PipeOpenFailure::not_found:
    return EndpointError::no_endpoint;
  case platform::PipeOpenFailure::denied:
    return EndpointError::denied;
  case platform::PipeOpenFailure::busy:
  case platform::PipeOpenFailure::untrusted:
  case platform::PipeOpenFailure::other:
    return EndpointError::refused;
  }
  // Reached only if failure holds a value outside the listed enumerators; it falls back to
  // refused, like the other unexpected failures.
  return EndpointError::refused;
}

OpenedPipe open_status_endpoint(platform::PipeOpener& opener) {
  auto opened = opener.open(STATUS_PIPE_NAME);
  if (!opened) return std::unexpected(error_of_open_failure(opened.error()));
  return std::move(*opened);
}

OpenedPipe open_control_endpoint(platform::PipeOpener& opener, platform::Sleeper& sleeper) {
  for (int attempt = 1;; ++attempt) {
    auto opened = opener.open(CONTROL_PIPE_NAME);
    if (opened) return std::move(*opened);
    if (opened.error() != platform::PipeOpenFailure::busy)
      return std::unexpected(error_of_open_failure(opened.error()));
    // With 20 attempts the loop leaves on the 20th busy answer, before pausing, so 20 busy answers
    // give 19 pauses.
    if (attempt == CONTROL_OPEN_ATTEMPTS) break;
    sleeper.sleep_for(CONTROL_BUSY_PAUSE);
  }
  // The figure is the fixed budget of 20 attempts of 100 ms, not a measured time.
  platform::log_line("control endpoint busy for 2000 ms; another client is holding it or its "
                     "serve loop has stopped");
  return std::unexpected(EndpointError::refused);
}

} // namespace larkspire::endpoint
