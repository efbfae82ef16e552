/*
 * Dispatches one page command call. The name selects one of seven commands, and commands that take
 * arguments validate them, rejecting on the first mistake without a log line. Endpoint commands go
 * to the EndpointRunner as a function of CommandEndpoint. The completion logs `NAME -> OUTCOME`
 * and then resolves or rejects the page. pick_scan_target instead opens the picker and answers
 * with the chosen path as a JSON string, or null. Each accepted call's responder is used by one
 * path only: a direct reject or answer, the runner's completion, or the picker's callback.
 */
#include "host/commands/commands.hpp"

#include "host/commands/command_arguments.hpp"
#include "host/commands/picked_path.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace larkspire::host {
namespace {

// One entry per accepted command name; handle_command dispatches on it.
enum class Command {
  get_status_snapshot,
  get_findings,
  control_reachable,
  start_scan,
  scan_progress,
  cancel_scan,
  pick_scan_target,
};

// Exact bytes only; the length picks the one candidate first.
std::optional<Command> command_named(std::string_view name) {
  // The full bytes must match, so a different name of the same length is unknown.
  auto only = [&](std::string_view expected, Command command) -> std::optional<Command> {
    if (name == expected) return command;
    return std::nullopt;
  };
  // For example, `start_scan` has 10 bytes and is compared with that one name only. `Start_scan`
  // has the right length but not the right bytes, so it is unknown.
  switch (name.size()) {
  case 10:
    return only("start_scan", Command::start_scan);
  case 11:
    return only("cancel_scan", Command::cancel_scan);
  case 12:
    return only("get_findings", Command::get_findings);
  case 13:
    return only("scan_progress", Command::scan_progress);
  case 16:
    return only("pick_scan_target", Command::pick_scan_target);
  case 17:
    return only("control_reachable", Command::control_reachable);
  case 19:
    return only("get_status_snapshot", Command::get_status_snapshot);
  default:
    return std::nullopt;
  }
}

void finish(platform::Responder& responder, std::string_view name, const EndpointAnswer& answer,
            const CommandLog& log) {
  // For example, a refused findings call logs `get_findings -> refused`. A success logs `ok`,
  // never the answer text.
  std::string line(name);
  line.append(" -> ").append(answer ? std::string_view("ok") : std::string_view(answer.error()));
  // The line is written before the page is answered.
  log(line);
  if (answer) {
    responder.resolve(*answer);
  } else {
    responder.reject(answer.error());
  }
}

void pick(platform::CommandCall& call, bool directory, platform::Picker& picker,
          const CommandLog& log) {
  // The dialog's title follows the kind of target requested.
  platform::PickRequest request{std::string(directory ? folder_picker_title : file_picker_title),
                                directory};
  // The responder moves out of the call into shared ownership held by the callback, so answering
  // does not depend on `call` staying alive.
  auto responder = std::make_shared<platform::Responder>(std::move(call.responder));
  picker.pick(request, [responder, log](const platform::PickResult& result) {
    auto path = picked_path_text(result);
    // Only whether a path was chosen is logged, never the path itself.
    log(path ? "pick_scan_target -> chosen" : "pick_scan_target -> cancelled");
    // A chosen path is sent as a JSON string literal, so any quotes and backslashes in it are
    // escaped. A cancelled pick answers JSON null.
    responder->resolve(path ? nlohmann::json(*path).dump() : "null");
  });
}

} // namespace

bool handle_command(platform::CommandCall& call, EndpointRunner& endpoint, platform::Picker* picker,
                    const CommandLog& log) {
  // An unknown name returns false before the responder or the log is touched.
  auto command = command_named(call.name);
  if (!command) return false;

  // The text is parsed for every command, but only commands that take arguments look at the
  // result.
  auto arguments = CommandArguments::read(call.name, call.arguments);
  auto reject = [&](const ArgumentError& error) {
    call.responder.reject(error);
    return true;
  };
  auto run = [&](EndpointWork work) {
    // The completion holds the responder through shared ownership and answers it whenever the
    // runner invokes it. `call.responder` is moved-from after this, so each branch uses it at most
    // once.
    auto responder = std::make_shared<platform::Responder>(std::move(call.responder));
    endpoint.run(std::move(work), [responder, name = call.name, log](EndpointAnswer answer) {
      finish(*responder, name, answer, log);
    });
    return true;
  };

  // get_status_snapshot and control_reachable take no arguments and are dispatched before the
  // argument check, so malformed argument text does not block them.
  switch (*command) {
  case Command::get_status_snapshot:
    return run([](CommandEndpoint& pipes) { return pipes.status_snapshot(); });
  case Command::control_reachable:
    return run([](CommandEndpoint& pipes) { return pipes.control_reachable(); });
  default:
    break;
  }
  // From here on, a non-object or malformed argument text rejects with no log line and no endpoint
  // work.
  if (!arguments) return reject(arguments.error());

  switch (*command) {
  case Command::get_findings: {
    // An absent or null `max` passes through as no limit.
    auto max = arguments->limit("max");
    if (!max) return reject(max.error());
    return run([max = *max](CommandEndpoint& pipes) { return pipes.findings(max); });
  }
  case Command::start_scan: {
    auto path = arguments->text("path");
    if (!path) return reject(path.error());
    // Arguments are checked in order, so a call missing both reports only the `path` mistake.
    auto directory = arguments->flag("directory");
    if (!directory) return reject(directory.error());
    return run([path = std::move(*path), directory = *directory](CommandEndpoint& pipes) {
      return pipes.start_scan(path, directory);
    });
  }
  case Command::scan_progress: {
    auto job_id = arguments->text("jobId");
    if (!job_id) return reject(job_id.error());
    return run([job_id = std::move(*job_id)](CommandEndpoint& pipes) {
      return pipes.scan_progress(job_id);
    });
  }
  case Command::cancel_scan: {
    auto job_id = arguments->text("jobId");
    if (!job_id) return reject(job_id.error());
    return run([job_id = std::move(*job_id)](CommandEndpoint& pipes) {
      return pipes.cancel_scan(job_id);
    });
  }
  case Command::pick_scan_target: {
    auto directory = arguments->flag("directory");
    if (!directory) return reject(directory.error());
    if (picker == nullptr) {
      // Without the dialog plug-in there is nothing to choose with.
      log("pick_scan_target -> cancelled");
      call.responder.resolve("null");
      return true;
    }
    pick(call, *directory, *picker, log);
    return true;
  }
  default:
    return true;
  }
}

} // namespace larkspire::host
