#include "platform/worker_thread.hpp"

#include <pthread.h>
#include <system_error>
#include <thread>

namespace larkspire::platform {

std::expected<void, std::string> start_detached_thread(std::string_view name,
                                                       std::function<void()> body) {
  // The kernel's limit, without the terminating zero.
  constexpr std::size_t name_limit = 15;
  try {
    // Named from inside, before the body runs, so the body always sees its
    // name. Best effort: the name only helps a reader of the process list.
    std::thread worker{
        [short_name = std::string{name.substr(0, name_limit)}, body = std::move(body)] {
          (void)pthread_setname_np(pthread_self(), short_name.c_str());
          body();
        }};
    worker.detach();
    return {};
  } catch (const std::system_error& error) {
    return std::unexpected(std::string{error.what()});
  }
}

} // namespace larkspire::platform
