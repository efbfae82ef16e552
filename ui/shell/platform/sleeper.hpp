#pragma once
// A plain blocking sleep, behind an interface so that loops are tested without
// waiting.

#include <chrono>
#include <memory>

namespace larkspire::platform {

class Sleeper {
public:
  virtual ~Sleeper() = default;
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

// Blocks the calling thread for the duration.
std::unique_ptr<Sleeper> make_thread_sleeper();

} // namespace larkspire::platform
