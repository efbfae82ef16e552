#pragma once
// Runs page calls one at a time, in arrival order: a call that arrives while
// another waits for its answer (an open picker, say) is held until then.

#include "platform/command_call.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace larkspire::platform {

class CommandQueue {
public:
  // Hands one call to the command handler; the call is answered through its
  // responder, at once or later.
  using Dispatch = std::function<void(CommandCall& call)>;

  explicit CommandQueue(Dispatch dispatch);
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void push(std::string name, std::string arguments, Responder::Send send);
  // True from dispatching a call until its answer has been sent.
  bool busy() const;
  // Called after each answer has been sent, before the next held call runs.
  void after_each_answer(std::function<void()> hook);
  // Drops the held calls (each is rejected, so no promise hangs).
  void drop_held();

private:
  struct State;
  static void pump(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

} // namespace larkspire::platform
