/*
 * Keeps CommandQueue's state behind a shared pointer so that answers can outlive the queue. push
 * appends a call and pumps. pump dispatches the front call and marks the queue busy. That call's
 * responder, once answered, clears busy, runs the after-answer hook and pumps again, reaching the
 * state only through a weak pointer. The destructor sets gone and rejects the held calls.
 */
#include "platform/command_queue.hpp"

namespace larkspire::platform {

struct CommandQueue::State {
  struct Held {
    std::string name;
    std::string arguments;
    Responder::Send send;
  };
  Dispatch dispatch;
  std::function<void()> after_answer;
  std::deque<Held> held;
  bool busy = false;
  bool pumping = false;
  bool gone = false;
};

CommandQueue::CommandQueue(Dispatch dispatch) : state_(std::make_shared<State>()) {
  state_->dispatch = std::move(dispatch);
}

CommandQueue::~CommandQueue() {
  state_->gone = true;
  drop_held();
}

void CommandQueue::push(std::string name, std::string arguments, Responder::Send send) {
  state_->held.push_back({std::move(name), std::move(arguments), std::move(send)});
  pump(state_);
}

bool CommandQueue::busy() const {
  return state_->busy;
}

void CommandQueue::after_each_answer(std::function<void()> hook) {
  state_->after_answer = std::move(hook);
}

void CommandQueue::drop_held() {
  auto held = std::move(state_->held);
  // A moved-from deque's contents are unspecified; clear() leaves it empty for any call a
  // rejection pushes.
  state_->held.clear();
  for (auto& call : held) {
    Responder(std::move(call.send)).reject("the window closed before the command ran");
  }
}

void CommandQueue::pump(std::shared_ptr<State> state) {
  // Answers given inside dispatch come back here; the outer loop goes on.
  if (state->pumping) return;
  state->pumping = true;
  while (!state->busy && !state->held.empty() && !state->gone) {
    auto next = std::move(state->held.front());
    state->held.pop_front();
    state->busy = true;
    std::weak_ptr<State> weak = state;
    CommandCall call{std::move(next.name), std::move(next.arguments),
                     Responder([weak, send = std::move(next.send)](Answer answer) {
                       // The page gets its answer first; once the queue is destroyed, nothing more
                       // happens after it.
                       send(std::move(answer));
                       auto alive = weak.lock();
                       if (!alive) return;
                       alive->busy = false;
                       if (alive->after_answer) alive->after_answer();
                       // Called inside dispatch, this returns at once because pumping is set, and
                       // the outer loop takes the next call.
                       pump(alive);
                     })};
    state->dispatch(call);
  }
  state->pumping = false;
}

} // namespace larkspire::platform
