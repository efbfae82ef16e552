#pragma once
// Runs one job on a new thread with a stack of the given size and waits for it.

#include <cstddef>
#include <expected>
#include <functional>

namespace larkspire::platform {

struct ThreadStartFailed {};

std::expected<void, ThreadStartFailed> run_on_thread_with_stack(std::size_t stack_bytes,
                                                                std::function<void()> job);

} // namespace larkspire::platform
