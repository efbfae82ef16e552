#pragma once
// The endpoint commands' pipe work on a thread of its own, so that the main
// loop never waits on a pipe: the work is handed over in call order and run
// one piece at a time, and each outcome is posted back to the main loop,
// which logs it and answers the page.

#include "host/commands/command_endpoint.hpp"
#include "host/commands/commands.hpp"

#include <functional>
#include <memory>

namespace larkspire::host {

class CommandWorker final : public EndpointRunner {
public:
  using Task = std::function<void()>;
  // Runs the task later on the command thread, after those posted before it.
  using PostToWorker = std::function<void(Task task)>;
  // Runs the task later on the main loop, in posting order; false when the
  // loop has ended and the task will never run.
  using PostToMain = std::function<bool(Task task)>;

  // Only the command thread uses `endpoint`.
  CommandWorker(std::shared_ptr<CommandEndpoint> endpoint, PostToWorker to_worker,
                PostToMain to_main)
      : endpoint_(std::move(endpoint)), to_worker_(std::move(to_worker)),
        to_main_(std::move(to_main)) {}

  // Main loop.
  void run(EndpointWork work, EndpointAnswered answered) override;

private:
  std::shared_ptr<CommandEndpoint> endpoint_;
  PostToWorker to_worker_;
  PostToMain to_main_;
};

} // namespace larkspire::host
