// libFuzzer over the reply side: the first byte picks the request, the rest is
// served as the endpoint's reply. Every input must end in a record or one of
// the five codes, with the connection closed exactly once.

#include "../tests/pipe_fakes.hpp"
#include "endpoint/control_client.hpp"
#include "endpoint/status_client.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace larkspire::endpoint;

template <typename T>
void check(const std::expected<T, EndpointError>& result) {
  if (!result && static_cast<unsigned>(result.error()) > 4) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  testing::ScriptedOpener opener({testing::OpenStep{std::nullopt, reply}});
  testing::RecordingSleeper sleeper;
  switch (data[0] % 5) {
  case 0:
    check(fetch_status_snapshot(opener));
    break;
  case 1:
    check(fetch_findings(opener, 25));
    break;
  case 2:
    check(request_start_scan(opener, sleeper, "/srv/data", true));
    break;
  case 3:
    check(request_scan_progress(opener, sleeper, "j-1"));
    break;
  default:
    check(request_cancel_scan(opener, sleeper, "j-1"));
    break;
  }
  for (const auto& log : opener.logs)
    if (log->closed != 1) std::abort();
  return 0;
}
