#pragma once
// The seven host commands the page calls through the bridge.

#include "host/command_endpoint.hpp"
#include "platform/application.hpp"
#include "platform/command_call.hpp"
#include "platform/picker.hpp"

#include <functional>
#include <string_view>

namespace larkspire::host {

using CommandLog = std::function<void(std::string_view line)>;

inline constexpr std::string_view folder_picker_title = "Choose a folder for Larkspire to examine";
inline constexpr std::string_view file_picker_title = "Choose a file for Larkspire to examine";

// Handles one call: false for a name that is not one of the seven (nothing
// answered, nothing logged). Argument errors reject without any work or log
// line. Otherwise exactly one log line "NAME -> OUTCOME", written before the
// answer. `picker` may be null only when no call ever asks for it.
bool handle_command(platform::CommandCall& call, CommandEndpoint& endpoint,
                    platform::Picker* picker, const CommandLog& log);

// The program's command handler: the pipe endpoint, the application's
// picker and the standard-error log.
platform::CommandHandler invoke_handler();

} // namespace larkspire::host
