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
    std::thread worker{std::move(body)};
    const std::string short_name{name.substr(0, name_limit)};
    // Best effort: the name only helps a reader of the process list.
    (void)pthread_setname_np(worker.native_handle(), short_name.c_str());
    worker.detach();
    return {};
  } catch (const std::system_error& error) {
    return std::unexpected(std::string{error.what()});
  }
}

} // namespace larkspire::platform
