#pragma once
// A local pipe to the endpoint, behind one narrow interface: a connection that
// reads exactly n bytes, writes all bytes and closes once (when it is
// destroyed), and an opener that gives a connection or why it could not.
// Nothing above this interface sees a socket, a handle or an error number.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string_view>

namespace larkspire::platform {

// A failed read or write. `system_code` is the system's error number; 0 when
// the data ended (the peer closed its end) before every byte was moved.
struct PipeIoError {
  int system_code = 0;
};

class PipeConnection {
public:
  virtual ~PipeConnection() = default; // closes the connection
  // Blocks until every byte of `buffer` has arrived; no time-out.
  virtual std::expected<void, PipeIoError> read_exact(std::span<std::byte> buffer) = 0;
  // Blocks until every byte has been written; a write that takes no bytes is
  // a failure. A peer that has gone gives an error, never a signal.
  virtual std::expected<void, PipeIoError> write_all(std::span<const std::byte> bytes) = 0;
};

// Why an open failed, already sorted into what the clients tell apart.
enum class PipeOpenFailure : std::uint8_t {
  not_found, // nothing is listening at that name
  denied,    // no access to the pipe
  busy,      // the pipe exists but takes no further client right now
  untrusted, // something answers that is not the endpoint's account (logged)
  other,     // any other failure
};

class PipeOpener {
public:
  virtual ~PipeOpener() = default;
  // One attempt to open the pipe `name` (e.g. "larkspire-ui") for reading and
  // writing, blocking, not inherited by child processes.
  virtual std::expected<std::unique_ptr<PipeConnection>, PipeOpenFailure>
  open(std::string_view name) = 0;
};

// The system's pipes. One opener may serve several threads at once, and
// remembers what it has logged: the program keeps one for all its requests.
std::unique_ptr<PipeOpener> make_system_pipe_opener();

} // namespace larkspire::platform
