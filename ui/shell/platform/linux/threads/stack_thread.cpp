/*
 * Runs a job on a new pthread with the requested stack size and waits for it, so the call returns
 * only after the job has finished, or at once with ThreadStartFailed if no thread started.
 */
#include "platform/stack_thread.hpp"

#include <memory>
#include <pthread.h>

namespace larkspire::platform {
namespace {

void* run_job(void* data) {
  // Taking the heap-allocated function back into a unique_ptr frees it once the job returns.
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
  return nullptr;
}

} // namespace

std::expected<void, ThreadStartFailed> run_on_thread_with_stack(std::size_t stack_bytes,
                                                                std::function<void()> job) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return std::unexpected(ThreadStartFailed{});
  bool sized = pthread_attr_setstacksize(&attributes, stack_bytes) == 0;
  auto owned = std::make_unique<std::function<void()>>(std::move(job));
  pthread_t thread{};
  bool started = sized && pthread_create(&thread, &attributes, run_job, owned.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return std::unexpected(ThreadStartFailed{});
  // On a failed start owned still holds the job and frees it; only after a successful create does
  // run_job own it.
  static_cast<void>(owned.release()); // the thread owns the job now
  pthread_join(thread, nullptr);
  return {};
}

} // namespace larkspire::platform
