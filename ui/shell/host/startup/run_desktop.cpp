#include "host/commands/commands.hpp"
#include "host/startup/generated_context.hpp"
#include "host/startup/generated_page.hpp"
#include "host/startup/lifecycle.hpp"
#include "host/tray/tray_setup.hpp"
#include "platform/app_builder.hpp"
#include "platform/fatal.hpp"
#include "platform/pipe.hpp"
#include "platform/stack_thread.hpp"
#include "platform/worker_thread.hpp"

#include <optional>

namespace larkspire::host {
namespace {

// Linux keeps its first 15 bytes: "larkspire-comma".
constexpr std::string_view command_thread_name = "larkspire-commands";

} // namespace

std::expected<void, std::string> setup_app(const platform::AppHandle& app,
                                           std::shared_ptr<platform::Tray>& tray,
                                           const std::shared_ptr<platform::PipeOpener>& pipes) {
  return setup_in_order(
      app, [&tray, pipes](platform::AppHandle running) -> std::expected<void, std::string> {
        auto built = setup_tray_and_threads(
            std::move(running), {generated::application_icon_side, generated::application_icon},
            pipes);
        if (!built) return std::unexpected(built.error());
        tray = std::move(*built);
        return {};
      });
}

void run_desktop() {
  platform::prepare_process_environment();
  std::optional<platform::AppContext> context;
  auto built = platform::run_on_thread_with_stack(context_thread_stack_bytes,
                                                  [&context] { context = generated_context(); });
  if (!built || !context) platform::fatal("unable to create thread with 8MiB stack");

  auto command_thread = platform::start_task_thread(command_thread_name);
  if (!command_thread) {
    platform::fatal("unable to start the command thread: " + command_thread.error());
  }
  // The page's commands and the watcher open the pipes through one opener,
  // which then says once, not at every poll of either, that a listener is
  // not trusted.
  std::shared_ptr<platform::PipeOpener> pipes = platform::make_system_pipe_opener();
  // Set-up builds the tray; closing the window asks whether the desktop shows
  // it. run never returns, so the two lambdas may hold the local.
  std::shared_ptr<platform::Tray> tray;
  auto builder = desktop_app_builder(invoke_handler(std::move(*command_thread), pipes),
                                     [&tray, pipes](const platform::AppHandle& running) {
                                       return setup_app(running, tray, pipes);
                                     });
  auto app = platform::build_application(builder.take_config(), *context);
  if (!app) platform::fatal("the desktop application could not start: " + app.error());
  (*app)->run([&tray](platform::Application& running, platform::RunEvent& event) {
    on_run_event(running, event, tray != nullptr && tray->shown());
  });
  platform::fatal("the event loop returned"); // run ends the process itself
}

} // namespace larkspire::host
