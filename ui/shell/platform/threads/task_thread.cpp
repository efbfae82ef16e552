#include "platform/worker_thread.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace larkspire::platform {
namespace {

// Shared by the posting side and the thread, which outlives every handle.
struct TaskQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::function<void()>> tasks;

  std::function<void()> take() {
    std::unique_lock held(lock);
    ready.wait(held, [this] { return !tasks.empty(); });
    auto task = std::move(tasks.front());
    tasks.pop_front();
    return task;
  }
};

class QueuedTaskThread final : public TaskThread {
public:
  explicit QueuedTaskThread(std::shared_ptr<TaskQueue> queue) : queue_(std::move(queue)) {}

  void post(std::function<void()> task) override {
    {
      std::lock_guard held(queue_->lock);
      queue_->tasks.push_back(std::move(task));
    }
    queue_->ready.notify_one();
  }

private:
  std::shared_ptr<TaskQueue> queue_;
};

} // namespace

std::expected<std::shared_ptr<TaskThread>, std::string> start_task_thread(std::string_view name) {
  auto queue = std::make_shared<TaskQueue>();
  auto started = start_detached_thread(name, [queue] {
    for (;;) {
      // Each task is run and released here, before the next is taken.
      queue->take()();
    }
  });
  if (!started) return std::unexpected(started.error());
  return std::make_shared<QueuedTaskThread>(std::move(queue));
}

} // namespace larkspire::platform
