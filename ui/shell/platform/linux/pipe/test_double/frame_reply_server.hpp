#pragma once
// A minimal endpoint for benchmarks: listens on DIR/NAME and answers every
// request frame with the same reply bytes, one connection at a time, on its
// own thread.

#include <memory>
#include <string>

namespace larkspire::platform::linux_backend {

class FrameReplyServer {
public:
  FrameReplyServer(std::string directory, std::string name, std::string reply);
  ~FrameReplyServer();
  FrameReplyServer(const FrameReplyServer&) = delete;
  FrameReplyServer& operator=(const FrameReplyServer&) = delete;

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace larkspire::platform::linux_backend
