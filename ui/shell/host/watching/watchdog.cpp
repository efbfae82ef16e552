/*
 * Judges the watcher's health only from the heartbeat. check compares the time since the last beat
 * with stall_after_ms and acts only when stalled_ flips. The stop line and the Stalled tray
 * therefore come once per stall, and the recovery line once per recovery. watchdog_loop sleeps
 * first, so the first check comes one full interval after the loop starts.
 */
#include "host/watching/watchdog.hpp"

#include "host/watching/tray_texts.hpp"

namespace larkspire::host {

Watchdog::Watchdog(const platform::Clock& clock, std::chrono::nanoseconds start,
                   std::shared_ptr<const Heartbeat> heartbeat, TraySink& tray, LogLine log)
    : clock_(clock), start_(start), heartbeat_(std::move(heartbeat)), tray_(tray),
      log_(std::move(log)) {}

void Watchdog::check() {
  const std::uint64_t now = pass_time_stamp(start_, clock_.now());
  const std::uint64_t beat = heartbeat_->load(std::memory_order_relaxed);
  // The watcher may beat between the clock reading and the load.
  const std::uint64_t age = now >= beat ? now - beat : 0;
  if (age > stall_after_ms) {
    // While a stall lasts, every check returns here, so nothing repeats.
    if (stalled_) return;
    log_("the endpoint watcher has stopped responding");
    tray_.update_tray(TrayState::Stalled, std::string{stall_text}, {std::string{stall_text}});
    stalled_ = true;
  } else if (stalled_) {
    log_("the endpoint watcher is responding again");
    stalled_ = false;
  }
}

void watchdog_loop(Watchdog& watchdog, platform::Sleeper& sleeper,
                   const std::function<bool()>& keep_going) {
  while (keep_going()) {
    sleeper.sleep_for(watchdog_interval);
    watchdog.check();
  }
}

} // namespace larkspire::host
