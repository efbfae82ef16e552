#pragma once
// A monotonic clock, behind an interface so that timing rules are tested with
// a fake one.

#include <chrono>
#include <memory>

namespace larkspire::platform {

class Clock {
public:
  virtual ~Clock() = default;
  // Time since an arbitrary fixed origin; never goes backwards.
  virtual std::chrono::nanoseconds now() const = 0;
};

// The system's monotonic clock.
std::unique_ptr<Clock> make_monotonic_clock();

} // namespace larkspire::platform
