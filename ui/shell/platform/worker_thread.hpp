#pragma once
// Detached worker threads that run until the process ends.

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace larkspire::platform {

// Starts `body` on a new detached thread with the run-time's default stack.
// The system may shorten the name (Linux keeps its first 15 bytes); a name
// that cannot be set does not stop the thread. Fails only when no thread can
// be created.
std::expected<void, std::string> start_detached_thread(std::string_view name,
                                                       std::function<void()> body);

// A detached thread that runs the tasks handed to it one at a time, in the
// order they were handed over, for as long as the process runs. A task that
// blocks holds the ones behind it.
class TaskThread {
public:
  virtual ~TaskThread() = default;
  // Any thread; never waits for the running task.
  virtual void post(std::function<void()> task) = 0;
};

// Named as start_detached_thread names its threads.
std::expected<std::shared_ptr<TaskThread>, std::string> start_task_thread(std::string_view name);

} // namespace larkspire::platform
