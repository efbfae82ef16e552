// larkspire-probe: runs one endpoint client call against the pipes (see
// LARKSPIRE_PIPE_DIR) and prints the page's JSON of the answer, "ok" for an
// answer without a body, or the error text. Exit 0 on an answer, 1 on an
// endpoint error, 2 on a usage error. A developer tool, not the product.

#include "contract/page/page_json.hpp"
#include "endpoint/client.hpp"
#include "platform/pipe.hpp"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using larkspire::endpoint::EndpointError;

// Printed to standard error by main whenever run returns a negative status; each alternative
// matches one argument shape that run accepts.
constexpr std::string_view usage =
    "usage: larkspire-probe snapshot | findings [N] | reach | start PATH [--directory] |\n"
    "                       progress JOB | cancel JOB\n";

// Answers go to standard output with a newline added, and the 0 returned becomes the exit status
// through run and main.
int print_answer(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

// The error text also goes to standard output, so a caller reads one stream in either case; the 1
// returned marks an endpoint error.
int print_error(EndpointError error) {
  const std::string_view text = larkspire::endpoint::error_text(error);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  return 1;
}

// Turns a call's expected result into an exit status: on a value, `write` renders it as page JSON
// for print_answer; on an error, print_error prints its text.
template <typename T, typename Write>
int report(const std::expected<T, EndpointError>& answer, Write write) {
  return answer ? print_answer(write(*answer)) : print_error(answer.error());
}

// For calls that answer without a body, a success prints "ok".
int report(const std::expected<void, EndpointError>& answer) {
  return answer ? print_answer("ok") : print_error(answer.error());
}

// Accepts only a whole unsigned 32-bit decimal: "25" gives 25, "25x" fails because from_chars
// stops before the end, and "4294967296" fails on overflow.
std::optional<std::uint32_t> limit_of(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Any mismatch of command word or argument count, including an unreadable findings limit, returns
// -1 so that main prints the usage.
int run(const std::vector<std::string_view>& args) {
  namespace contract = larkspire::contract;
  if (args.empty()) return -1;
  // The pipe client is built before any command is matched.
  const auto client =
      larkspire::endpoint::make_pipe_client(larkspire::platform::make_system_pipe_opener());
  const std::string_view command = args[0];
  if (command == "snapshot" && args.size() == 1)
    return report(client->fetch_status_snapshot(),
                  [](const auto& r) { return contract::write_status_snapshot(r); });
  if (command == "findings" && args.size() <= 2) {
    std::optional<std::uint32_t> limit;
    // With no second argument the limit stays empty and the call is passed nullopt.
    if (args.size() == 2) {
      limit = limit_of(args[1]);
      if (!limit) return -1;
    }
    return report(client->fetch_findings(limit),
                  [](const auto& r) { return contract::write_findings_response_body(r); });
  }
  if (command == "reach" && args.size() == 1) return report(client->probe_control_endpoint());
  // The boolean passed is whether the third word "--directory" is present, so `start PATH
  // --directory` passes true.
  if (command == "start" && (args.size() == 2 || (args.size() == 3 && args[2] == "--directory")))
    return report(client->request_start_scan(args[1], args.size() == 3),
                  [](const auto& r) { return contract::write_scan_accepted_body(r); });
  if (command == "progress" && args.size() == 2)
    return report(client->request_scan_progress(args[1]),
                  [](const auto& r) { return contract::write_scan_progress_body(r); });
  if (command == "cancel" && args.size() == 2) return report(client->request_cancel_scan(args[1]));
  return -1;
}

} // namespace

// argv[0] is dropped; a negative status from run exits 2, otherwise run's 0 or 1 is the exit
// status.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status = run(args);
  if (status < 0) {
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 2;
  }
  return status;
}
