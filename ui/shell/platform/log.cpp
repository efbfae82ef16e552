#include "platform/log.hpp"

#include <cstdio>
#include <string>

namespace larkspire::platform {

void log_line(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 20);
  line.append("larkspire-desktop: ").append(text).push_back('\n');
  // One fwrite on the unbuffered stderr stream is one write(2) call.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace larkspire::platform
