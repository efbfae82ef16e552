#include "platform/command_queue.hpp"

namespace larkspire::platform {

struct CommandQueue::State {
  struct Held {
    std::string name;
    std::string arguments;
    Responder::Send send;
  };
  Dispatch dispatch;
  std::deque<Held> held;
  // Where the running call's answer goes; emptied by whichever comes first,
  // its answer or abandon(). Null while no call runs.
  std::shared_ptr<Responder::Send> running;
  bool pumping = false;
  bool abandoned = false;
};

CommandQueue::CommandQueue(Dispatch dispatch) : state_(std::make_shared<State>()) {
  state_->dispatch = std::move(dispatch);
}

CommandQueue::~CommandQueue() {
  // The running call, if any, still answers through its own responder.
  state_->abandoned = true;
  reject_held(*state_);
}

void CommandQueue::push(std::string name, std::string arguments, Responder::Send send) {
  if (state_->abandoned) {
    Responder(std::move(send)).reject("the window closed before the command ran");
    return;
  }
  state_->held.push_back({std::move(name), std::move(arguments), std::move(send)});
  pump(state_);
}

bool CommandQueue::busy() const {
  return state_->running != nullptr;
}

void CommandQueue::abandon() {
  state_->abandoned = true;
  if (auto running = std::exchange(state_->running, nullptr)) {
    if (auto send = std::exchange(*running, nullptr)) {
      Responder(std::move(send)).reject("the window closed before the command answered");
    }
  }
  reject_held(*state_);
}

void CommandQueue::reject_held(State& state) {
  auto held = std::move(state.held);
  state.held.clear();
  for (auto& call : held) {
    Responder(std::move(call.send)).reject("the window closed before the command ran");
  }
}

// The copy is what keeps the state alive when a dispatched call ends the queue.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void CommandQueue::pump(std::shared_ptr<State> state) {
  // Answers given inside dispatch come back here; the outer loop goes on.
  if (state->pumping) return;
  state->pumping = true;
  while (!state->running && !state->held.empty() && !state->abandoned) {
    auto next = std::move(state->held.front());
    state->held.pop_front();
    auto running = std::make_shared<Responder::Send>(std::move(next.send));
    state->running = running;
    std::weak_ptr<State> weak = state;
    CommandCall call{std::move(next.name), std::move(next.arguments),
                     Responder([weak, running](Answer answer) {
                       auto send = std::exchange(*running, nullptr);
                       if (!send) return; // abandoned: rejected already
                       send(std::move(answer));
                       auto alive = weak.lock();
                       if (!alive || alive->running != running) return;
                       alive->running = nullptr;
                       pump(alive);
                     })};
    state->dispatch(call);
  }
  state->pumping = false;
}

} // namespace larkspire::platform
