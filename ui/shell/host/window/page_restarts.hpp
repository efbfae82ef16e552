#pragma once
// How often the window loads its page again after the page's web process
// ended under it (a crash, the web engine's memory kill, the OOM killer): a
// process that keeps ending (a page that brings down the web engine as it
// starts, a failing graphics driver) would otherwise reload without end.

#include <chrono>
#include <cstddef>
#include <deque>

namespace larkspire::host {

class PageRestarts {
public:
  static constexpr std::size_t most = 3;
  static constexpr std::chrono::nanoseconds within = std::chrono::minutes{1};

  // Takes one ending of the web process at `now` (a monotonic time); true
  // while the page may be loaded again: not once it has ended more than
  // `most` times within `within`.
  bool allow(std::chrono::nanoseconds now);

private:
  // The endings within `within` before the last one.
  std::deque<std::chrono::nanoseconds> endings_;
};

} // namespace larkspire::host
