/*
 * Serves a Unix stream socket at DIR/NAME on a background thread. For each accepted connection it
 * reads a 28-byte header, takes a 32-bit body length from bytes 24 to 27, reads and discards that
 * many bytes, sends the fixed reply once and closes. The constructor binds and listens before
 * starting the thread. The destructor stops and joins the thread before State goes, so the raw
 * State pointer the thread holds stays valid.
 */
#include "platform/linux/pipe/test_double/frame_reply_server.hpp"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace larkspire::platform::linux_backend {
namespace {

// Loops because recv may return fewer bytes than asked; a return of 0 (peer closed) or an error
// gives false, so a short frame gets no reply.
bool read_exactly(int fd, char* at, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::recv(fd, at, n, 0);
    if (got <= 0) return false;
    at += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

} // namespace

struct FrameReplyServer::State {
  std::string path;
  std::string reply;
  int listener = -1;
  std::atomic<bool> stopping{false};
  std::thread thread;

  void serve() {
    std::string body;
    while (!stopping) {
      pollfd waiting{listener, POLLIN, 0};
      // The 50 ms timeout bounds how long the loop goes without checking stopping, so the
      // destructor's join waits about that long plus any connection in progress.
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) continue;
      char header[28];
      if (read_exactly(fd, header, sizeof header)) {
        std::uint32_t length = 0;
        std::memcpy(&length, header + 24, sizeof length); // little-endian host
        body.resize(length);
        if (read_exactly(fd, body.data(), length))
          (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      ::close(fd);
    }
  }
};

FrameReplyServer::FrameReplyServer(std::string directory, std::string name, std::string reply)
    : state_(std::make_unique<State>()) {
  state_->path = directory + "/" + name;
  state_->reply = std::move(reply);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (state_->path.size() >= sizeof address.sun_path) throw std::runtime_error("path too long");
  state_->path.copy(address.sun_path, state_->path.size());
  ::unlink(state_->path.c_str());
  state_->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::bind(state_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(state_->listener, 64) != 0)
    throw std::runtime_error("cannot listen at " + state_->path);
  state_->thread = std::thread([state = state_.get()] { state->serve(); });
}

FrameReplyServer::~FrameReplyServer() {
  state_->stopping = true;
  state_->thread.join();
  ::close(state_->listener);
  ::unlink(state_->path.c_str());
}

} // namespace larkspire::platform::linux_backend
