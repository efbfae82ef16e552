#include "host/commands.hpp"
#include "host/pipe_command_endpoint.hpp"
#include "platform/log.hpp"

#include <memory>

namespace larkspire::host {

platform::CommandHandler invoke_handler() {
  // The client keeps no connection: every call opens and closes its own.
  auto endpoint = std::make_shared<PipeCommandEndpoint>(endpoint::make_pipe_client());
  return [endpoint](platform::Application& app, platform::CommandCall& call) {
    return handle_command(call, *endpoint, app.picker(), platform::log_line);
  };
}

} // namespace larkspire::host
