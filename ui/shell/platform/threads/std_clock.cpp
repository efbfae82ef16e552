/*
 * Real implementations of Clock and Sleeper: the clock reads the steady clock in nanoseconds, and
 * the sleeper blocks the calling thread.
 */
#include "platform/clock.hpp"
#include "platform/sleeper.hpp"

#include <thread>

namespace larkspire::platform {
namespace {

class MonotonicClock final : public Clock {
public:
  std::chrono::nanoseconds now() const override {
    // Only differences of these values mean anything: the steady clock never goes backwards, but
    // its epoch is unspecified.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

class ThreadSleeper final : public Sleeper {
public:
  void sleep_for(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};

} // namespace

std::unique_ptr<Clock> make_monotonic_clock() {
  return std::make_unique<MonotonicClock>();
}
std::unique_ptr<Sleeper> make_thread_sleeper() {
  return std::make_unique<ThreadSleeper>();
}

} // namespace larkspire::platform
