/*
 * Writes the message as one log line, then aborts the process.
 */
#include "platform/fatal.hpp"

#include "platform/log.hpp"

#include <cstdlib>

namespace larkspire::platform {

void fatal(std::string_view message) {
  log_line(message);
  std::abort();
}

} // namespace larkspire::platform
