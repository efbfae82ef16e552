#include "host/window/page_restarts.hpp"

namespace larkspire::host {

// Endings that are a full `within` or more before `now` are dropped, then `now` is added. With
// endings at 0, 1 and 2 s, an ending at 3 s makes four, which is over 3, so false. An ending at 60
// s would drop the one at 0.
bool PageRestarts::allow(std::chrono::nanoseconds now) {
  while (!endings_.empty() && now - endings_.front() >= within) {
    endings_.pop_front();
  }
  endings_.push_back(now);
  return endings_.size() <= most;
}

} // namespace larkspire::host
