#pragma once
// The watcher's last beat, shared with the watchdog, and the pass time stamp
// both of them compute.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace larkspire::host {

// Milliseconds from the start instant to the top of the watcher's latest pass.
// One writer (the watcher), one reader (the watchdog); nothing else is
// published through it, so relaxed accesses suffice.
using Heartbeat = std::atomic<std::uint64_t>;

// Whole milliseconds from `start` to `now`; 0 when `now` is earlier.
constexpr std::uint64_t pass_time_stamp(std::chrono::nanoseconds start,
                                        std::chrono::nanoseconds now) {
  if (now <= start) return 0;
  // Unsigned difference: exact for any two readings, even far apart.
  const auto elapsed =
      static_cast<std::uint64_t>(now.count()) - static_cast<std::uint64_t>(start.count());
  return elapsed / 1'000'000u;
}

// Where the watcher and the watchdog write their log lines (the text after the
// program's prefix).
using LogLine = std::function<void(std::string_view)>;

} // namespace larkspire::host
