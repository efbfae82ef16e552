#pragma once
// Detached worker threads that run until the process ends.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace larkspire::platform {

// Starts `body` on a new detached thread with the run-time's default stack.
// The system may shorten the name (Linux keeps its first 15 bytes); a name
// that cannot be set does not stop the thread. Fails only when no thread can
// be created.
std::expected<void, std::string> start_detached_thread(std::string_view name,
                                                       std::function<void()> body);

} // namespace larkspire::platform
