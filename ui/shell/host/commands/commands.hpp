#pragma once
// The seven host commands the page calls through the bridge.

#include "host/commands/command_endpoint.hpp"
#include "platform/application.hpp"
#include "platform/command_call.hpp"
#include "platform/picker.hpp"
#include "platform/pipe.hpp"
#include "platform/worker_thread.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace larkspire::host {

using CommandLog = std::function<void(std::string_view line)>;

// Where the endpoint commands' pipe work runs. `run` is called on the main
// loop; `work` may run on another thread, and `answered` gets its outcome
// back on the main loop.
using EndpointWork = std::function<EndpointAnswer(CommandEndpoint& endpoint)>;
using EndpointAnswered = std::function<void(EndpointAnswer answer)>;

class EndpointRunner {
public:
  virtual ~EndpointRunner() = default;
  virtual void run(EndpointWork work, EndpointAnswered answered) = 0;
};

inline constexpr std::string_view folder_picker_title = "Choose a folder for Larkspire to examine";
inline constexpr std::string_view file_picker_title = "Choose a file for Larkspire to examine";

// Handles one call: false for a name that is not one of the seven (nothing
// answered, nothing logged). Argument errors reject without any work or log
// line. Otherwise exactly one log line "NAME -> OUTCOME", written on the main
// loop once the outcome is known and before the answer. `picker` may be null
// only when no call ever asks for it.
bool handle_command(platform::CommandCall& call, EndpointRunner& endpoint, platform::Picker* picker,
                    const CommandLog& log);

// The program's command handler: the pipe endpoint's work on
// `command_thread` through `pipes`, the application's picker and the
// standard-error log.
platform::CommandHandler invoke_handler(std::shared_ptr<platform::TaskThread> command_thread,
                                        std::shared_ptr<platform::PipeOpener> pipes);

} // namespace larkspire::host
