#pragma once
// The watchdog: notices a watcher that has not begun a pass for more than
// 15000 ms, says so once and shows the Stalled tray, and says so again when
// the beats resume.

#include "host/watching/heartbeat.hpp"
#include "host/watching/tray_sink.hpp"
#include "platform/clock.hpp"
#include "platform/sleeper.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace larkspire::host {

inline constexpr std::chrono::milliseconds watchdog_interval{5000};
inline constexpr std::uint64_t stall_after_ms = 15000;

class Watchdog {
public:
  Watchdog(const platform::Clock& clock, std::chrono::nanoseconds start,
           std::shared_ptr<const Heartbeat> heartbeat, TraySink& tray, LogLine log);

  void check();
  bool stalled() const { return stalled_; }

private:
  const platform::Clock& clock_;
  std::chrono::nanoseconds start_;
  std::shared_ptr<const Heartbeat> heartbeat_;
  TraySink& tray_;
  LogLine log_;
  bool stalled_ = false;
};

// Sleeps `watchdog_interval`, then checks, for as long as `keep_going` says.
void watchdog_loop(Watchdog& watchdog, platform::Sleeper& sleeper,
                   const std::function<bool()>& keep_going);

} // namespace larkspire::host
