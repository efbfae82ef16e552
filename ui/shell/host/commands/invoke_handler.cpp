#include "host/commands/command_worker.hpp"
#include "host/commands/commands.hpp"
#include "host/commands/pipe_command_endpoint.hpp"
#include "platform/log.hpp"

#include <memory>

namespace larkspire::host {

platform::CommandHandler invoke_handler(std::shared_ptr<platform::TaskThread> command_thread,
                                        std::shared_ptr<platform::PipeOpener> pipes) {
  // The client keeps no connection: every call opens and closes its own.
  std::shared_ptr<CommandEndpoint> endpoint =
      std::make_shared<PipeCommandEndpoint>(endpoint::make_pipe_client(std::move(pipes)));
  return [endpoint, command_thread = std::move(command_thread)](platform::Application& app,
                                                                platform::CommandCall& call) {
    // The application lives until the process ends, so the command thread
    // may post back to it whenever its work is done.
    CommandWorker worker(
        endpoint,
        [command_thread](CommandWorker::Task task) { command_thread->post(std::move(task)); },
        [&app](CommandWorker::Task task) {
          return app.post_to_main_thread(std::move(task)).has_value();
        });
    return handle_command(call, worker, app.picker(), platform::log_line);
  };
}

} // namespace larkspire::host
