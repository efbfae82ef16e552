#include "platform/linux/pipe/unix_socket_pipe.hpp"

#include "platform/log.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace larkspire::platform {
namespace linux_backend {
namespace {

class UniqueFd {
public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

private:
  int fd_;
};

class SocketConnection final : public PipeConnection {
public:
  explicit SocketConnection(int fd) : fd_(fd) {}

  std::expected<void, PipeIoError> read_exact(std::span<std::byte> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t got = ::recv(fd_.get(), buffer.data() + done, buffer.size() - done, 0);
      if (got > 0) {
        done += static_cast<std::size_t>(got);
      } else if (got == 0) {
        return std::unexpected(PipeIoError{0});
      } else if (errno != EINTR) {
        return std::unexpected(PipeIoError{errno});
      }
    }
    return {};
  }

  std::expected<void, PipeIoError> write_all(std::span<const std::byte> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // MSG_NOSIGNAL: a peer that closed early gives EPIPE, not SIGPIPE.
      const ssize_t put = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (put > 0) {
        done += static_cast<std::size_t>(put);
      } else if (put == 0) {
        return std::unexpected(PipeIoError{0});
      } else if (errno != EINTR) {
        return std::unexpected(PipeIoError{errno});
      }
    }
    return {};
  }

private:
  UniqueFd fd_;
};

// Waits for a connect that the kernel reports as in progress; gives its errno.
int finish_connect(int fd) {
  pollfd waiting{fd, POLLOUT, 0};
  while (::poll(&waiting, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

// The untrusted listeners already reported, by path and owner: the page and
// the watcher poll the same socket every few seconds, and one line says all
// there is to say until the listener changes. Both of their threads open
// through the same opener.
class UntrustedReports {
public:
  void refused(const std::string& path, std::uint32_t owner) {
    {
      const std::lock_guard lock(mutex_);
      auto [known, added] = owners_.try_emplace(path, owner);
      if (!added && known->second == owner) return;
      known->second = owner;
    }
    log_line("untrusted endpoint at " + path + " (uid " + std::to_string(owner) +
             "); not reading it");
  }

  // The endpoint answers there: a listener not trusted later is news again.
  void opened(const std::string& path) {
    const std::lock_guard lock(mutex_);
    owners_.erase(path);
  }

private:
  std::mutex mutex_;
  std::map<std::string, std::uint32_t> owners_;
};

class UnixSocketOpener final : public PipeOpener {
public:
  explicit UnixSocketOpener(std::string directory) : directory_(std::move(directory)) {}

  std::expected<std::unique_ptr<PipeConnection>, PipeOpenFailure>
  open(std::string_view name) override {
    const std::string path = directory_ + "/" + std::string(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return std::unexpected(PipeOpenFailure::other);
    path.copy(address.sun_path, path.size());

    for (;;) {
      // Non-blocking connect: a full backlog answers EAGAIN (busy) instead of
      // waiting in the listener's queue.
      UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      if (fd.get() < 0) return std::unexpected(PipeOpenFailure::other);
      int error = 0;
      if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        if (error == EINTR) continue; // not an attempt: start again on a fresh socket
        if (error == EINPROGRESS) error = finish_connect(fd.get());
      }
      if (error != 0) return std::unexpected(open_failure_of_errno(error));

      const int flags = ::fcntl(fd.get(), F_GETFL);
      if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::unexpected(PipeOpenFailure::other);

      ucred peer{};
      socklen_t size = sizeof peer;
      if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::unexpected(PipeOpenFailure::other);
      if (!peer_is_trusted(peer.uid, ::geteuid())) {
        untrusted_.refused(path, peer.uid);
        return std::unexpected(PipeOpenFailure::untrusted);
      }
      untrusted_.opened(path);
      return std::make_unique<SocketConnection>(fd.release());
    }
  }

private:
  std::string directory_;
  UntrustedReports untrusted_;
};

} // namespace

std::string pipe_directory(const char* environment_value) {
  if (environment_value == nullptr || *environment_value == '\0')
    return std::string(default_pipe_directory);
  return environment_value;
}

PipeOpenFailure open_failure_of_errno(int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR:
  case ECONNREFUSED: // a socket file that nobody listens on: the service is gone
    return PipeOpenFailure::not_found;
  case EACCES:
  case EPERM:
    return PipeOpenFailure::denied;
  case EAGAIN: // the listener's backlog is full
    return PipeOpenFailure::busy;
  default:
    return PipeOpenFailure::other;
  }
}

std::unique_ptr<PipeOpener> make_unix_socket_opener(std::string directory) {
  return std::make_unique<UnixSocketOpener>(std::move(directory));
}

} // namespace linux_backend

std::unique_ptr<PipeOpener> make_system_pipe_opener() {
  // Read at every call, so the program and its tests see the same rule.
  return linux_backend::make_unix_socket_opener(
      linux_backend::pipe_directory(std::getenv("LARKSPIRE_PIPE_DIR")));
}

} // namespace larkspire::platform
