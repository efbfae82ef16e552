#pragma once
// The Linux pipes: the pipe `\\.\pipe\NAME` is the Unix domain stream socket
// DIR/NAME, DIR being /run/larkspire unless LARKSPIRE_PIPE_DIR names another
// directory. Exposed for the backend's own tests.

#include "platform/pipe.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace larkspire::platform::linux_backend {

inline constexpr std::string_view default_pipe_directory = "/run/larkspire";

// The directory of the sockets for the value of LARKSPIRE_PIPE_DIR (none or
// empty: the default).
std::string pipe_directory(const char* environment_value);

// How a failed connect(2) is reported.
PipeOpenFailure open_failure_of_errno(int error);

// Only the superuser's endpoint or one of our own account is read.
constexpr bool peer_is_trusted(std::uint32_t peer_uid, std::uint32_t own_uid) {
  return peer_uid == 0 || peer_uid == own_uid;
}

// An opener of the sockets in `directory`. It refuses every untrusted
// listener and writes one line for it, again only once that path has been
// opened to a trusted endpoint or its listener's owner has changed. Safe to
// use from several threads at once.
std::unique_ptr<PipeOpener> make_unix_socket_opener(std::string directory);

} // namespace larkspire::platform::linux_backend
