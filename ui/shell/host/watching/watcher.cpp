/*
 * Each pass stamps the heartbeat, reads the endpoint, updates the tray and compares this pass's
 * observation with the previous one to raise throttled alerts. The first pass only records the
 * baseline, so start-up raises no alerts. baseline_, previous_state_ and throttle_ belong to the
 * watcher alone. The heartbeat is the one value it writes for the watchdog.
 */
#include "host/watching/watcher.hpp"

#include "host/watching/alerts.hpp"
#include "host/watching/tray_texts.hpp"

#include <string>

namespace larkspire::host {

Watcher::Watcher(WatcherParts parts, std::chrono::nanoseconds start,
                 std::shared_ptr<Heartbeat> heartbeat)
    : parts_(std::move(parts)), start_(start), heartbeat_(std::move(heartbeat)) {}

void Watcher::run_pass() {
  // Beat before the read, so a read that never returns leaves an old beat.
  const std::uint64_t now = pass_time_stamp(start_, parts_.clock.now());
  heartbeat_->store(now, std::memory_order_relaxed);

  const ReadResult read = parts_.source.read_status();

  const TrayState state = derive_tray_state(read);
  // previous_state_ starts empty, so the first pass always logs its state. Later passes log only
  // changes, while update_tray is still called every pass.
  if (previous_state_ != state) {
    parts_.log(std::string{"tray "}.append(tray_state_name(state)));
    previous_state_ = state;
  }
  parts_.tray.update_tray(state, build_tooltip(read), build_status_lines(read));

  Observation observation = observe(read);
  if (!baseline_) {
    baseline_ = std::move(observation);
    return;
  }
  const std::vector<Alert> alerts = derive_alerts(*baseline_, observation, read);
  // The baseline is replaced after every comparison, so each set of alerts describes only the
  // change since the previous pass.
  baseline_ = std::move(observation);
  deliver(alerts, now);
}

void Watcher::deliver(const std::vector<Alert>& alerts, std::uint64_t now) {
  // All throttle decisions in one pass use the same `now`, the time stamp that was also written to
  // the heartbeat.
  std::vector<const Alert*> allowed;
  for (const auto& alert : alerts) {
    if (alert_allowed(throttle_, now, alert.kind)) allowed.push_back(&alert);
  }
  for (const Alert* alert : allowed) {
    parts_.log(std::string{"alert "}.append(alert_kind_name(alert->kind)));
    // Handed over without waiting: a refusal is logged when it comes.
    parts_.notifier.show(alert->title, alert->body,
                         [log = parts_.log](const platform::Notifier::Outcome& shown) {
                           if (!shown) log("notification refused: " + shown.error());
                         });
  }
}

void endpoint_watch_loop(Watcher& watcher, platform::Sleeper& sleeper,
                         const std::function<bool()>& keep_going) {
  while (keep_going()) {
    watcher.run_pass();
    // Sleeping after the pass measures the interval from the end of a pass. A read that hangs
    // therefore holds back the next beat, and the watchdog notices it.
    sleeper.sleep_for(watch_interval);
  }
}

} // namespace larkspire::host
