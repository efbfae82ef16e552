#pragma once
// Runs page calls one at a time, in arrival order: a call that arrives while
// another waits for its answer (an open picker, a read on a silent endpoint)
// is held until then.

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
  // Rejects the held calls; the running one still answers.
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void push(std::string name, std::string arguments, Responder::Send send);
  // True from dispatching a call until it has been answered or abandoned.
  bool busy() const;
  // Rejects the call being answered and every held one, so no promise
  // hangs, and runs nothing more. An answer that comes later goes nowhere.
  void abandon();

private:
  struct State;
  static void pump(std::shared_ptr<State> state);
  static void reject_held(State& state);

  std::shared_ptr<State> state_;
};

} // namespace larkspire::platform
