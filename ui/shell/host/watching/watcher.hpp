#pragma once
// The endpoint watcher: every pass beats the heartbeat, reads the endpoint,
// hands the tray its new state and raises the alerts for what changed.

#include "host/watching/alert_throttle.hpp"
#include "host/watching/heartbeat.hpp"
#include "host/watching/observation.hpp"
#include "host/watching/status_reading.hpp"
#include "host/watching/tray_sink.hpp"
#include "platform/clock.hpp"
#include "platform/notifier.hpp"
#include "platform/sleeper.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace larkspire::host {

inline constexpr std::chrono::milliseconds watch_interval{5000};

struct WatcherParts {
  const platform::Clock& clock;
  StatusSource& source;
  TraySink& tray;
  platform::Notifier& notifier;
  LogLine log;
};

class Watcher {
public:
  Watcher(WatcherParts parts, std::chrono::nanoseconds start, std::shared_ptr<Heartbeat> heartbeat);

  void run_pass();

private:
  void deliver(const std::vector<Alert>& alerts, std::uint64_t now);

  WatcherParts parts_;
  std::chrono::nanoseconds start_;
  std::shared_ptr<Heartbeat> heartbeat_;
  std::optional<WatchBaseline> baseline_;
  std::optional<TrayState> previous_state_;
  AlertThrottle throttle_;
};

// Passes forever: the first at once, each later one `watch_interval` after the
// previous one ended. `keep_going` is asked before every pass (tests stop the
// loop with it; the program never does).
void endpoint_watch_loop(Watcher& watcher, platform::Sleeper& sleeper,
                         const std::function<bool()>& keep_going);

} // namespace larkspire::host
