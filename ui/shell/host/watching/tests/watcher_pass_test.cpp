/*
 * Checks one Watcher pass at a time. A pass stores a heartbeat, reads the scripted source, updates
 * the tray, logs changes of tray state and raises alerts by comparing the read with the previous
 * one, each kind limited by the throttle. The Rig wires every fake into the watcher on a fake
 * clock, so alert times are milliseconds since the rig was built. Notifications are handed to the
 * notifier, and their outcome comes back through a callback, possibly later.
 */
#include "host/watching/watcher.hpp"
#include "tray_fakes.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace larkspire::host {
namespace {

using contract::CapabilityName;
using contract::CapabilityState;
using testing::entry;
using testing::reading;

ReadResult healthy(std::uint64_t findings = 0, std::uint64_t actionable = 0) {
  return reading({.indicators_loaded = 10,
                  .matches = 4,
                  .findings = findings,
                  .matches_actionable = actionable},
                 {entry(CapabilityName::process_observation, CapabilityState::active)});
}

// The default is no_endpoint, the same failure ScriptedSource returns once its script is empty.
ReadResult lost(ReadFailure failure = ReadFailure::no_endpoint) {
  return std::unexpected(failure);
}

// Every fake and start are declared before watcher, so they exist when it is built from them.
struct Rig {
  testing::FakeClock clock;
  testing::ScriptedSource source;
  testing::RecordingTray tray;
  testing::RecordingNotifier notifier;
  testing::LogRecorder log;
  std::chrono::nanoseconds start = clock.at;
  std::shared_ptr<Heartbeat> heartbeat = std::make_shared<Heartbeat>(0);
  Watcher watcher{{clock, source, tray, notifier, log.sink()}, start, heartbeat};

  // Runs one pass per scripted read, `gap_ms` of clock time apart.
  void run(std::vector<ReadResult> reads, std::int64_t gap_ms = 5000) {
    // Each read is pushed just before its pass, so the source never falls back to its empty-script
    // failure. The clock moves after each pass, so on a fresh rig the first pass runs at 0 ms and
    // the next at gap_ms.
    for (auto& r : reads) {
      source.script.push_back(std::move(r));
      watcher.run_pass();
      clock.advance_ms(gap_ms);
    }
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& s : notifier.shown)
      t.push_back(s.title);
    return t;
  }
};

// The beat, 1234 ms since start, is written before the read. The watchdog therefore sees a recent
// pass even while a read blocks, and time spent in the read never moves the beat.
TEST(WatcherPass, HeartbeatIsStoredBeforeTheRead) {
  Rig rig;
  rig.clock.advance_ms(1234);
  std::uint64_t seen_during_read = 0;
  rig.source.on_read = [&] {
    seen_during_read = rig.heartbeat->load();
    rig.clock.advance_ms(20000); // a slow read does not move the beat
  };
  rig.run({healthy()});
  EXPECT_EQ(seen_during_read, 1234u);
  EXPECT_EQ(rig.heartbeat->load(), 1234u);
}

// The first pass has no earlier read to compare with, so even findings or a lost endpoint raise
// nothing.
TEST(WatcherPass, FirstPassNeverNotifiesAndAlwaysLogsItsState) {
  struct Case {
    const char* name;
    ReadResult first;
    std::string log;
  };
  Case cases[] = {
      {"no endpoint", lost(), "tray Unreachable"},
      {"findings and inactive capabilities",
       reading({.indicators_loaded = 0, .matches = 0, .findings = 3, .matches_actionable = 2},
               {entry(CapabilityName::scanning, CapabilityState::degraded, "x")}),
       "tray Attention"},
      {"healthy", healthy(), "tray Observing"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.run({std::move(c.first)});
    EXPECT_TRUE(rig.notifier.shown.empty());
    EXPECT_EQ(rig.log.lines, std::vector<std::string>{c.log});
    ASSERT_EQ(rig.tray.updates.size(), 1u);
  }
}

// Passes one to three stay Observing and log once. The first lost read logs the change and
// ContactLost, the second logs nothing, and the last read restores contact. Each alert line
// follows the tray line of its own pass.
TEST(WatcherPass, TrayIsUpdatedEveryPassButLoggedOnlyOnChange) {
  Rig rig;
  rig.run({healthy(), healthy(), healthy(), lost(), lost(), healthy()});
  EXPECT_EQ(rig.tray.updates.size(), 6u);
  EXPECT_EQ(rig.tray.updates[3].state, TrayState::Unreachable);
  EXPECT_EQ(rig.tray.updates[3].tooltip, "Larkspire — not answering");
  EXPECT_EQ(rig.tray.updates[0].tooltip,
            "Larkspire — observing. 10 indicators, 4 matches, none actionable.");
  EXPECT_EQ(rig.tray.updates[0].lines,
            (std::vector<std::string>{"Watching — 1 of 1 capabilities active",
                                      "10 indicators · 4 matches · 0 actionable"}));
  EXPECT_EQ(rig.log.lines,
            (std::vector<std::string>{"tray Observing", "tray Unreachable", "alert ContactLost",
                                      "tray Observing", "alert ContactRestored"}));
}

// The body comes from the failure of the read that lost contact. The later no_endpoint read raises
// nothing, because contact is still lost.
TEST(WatcherPass, ContactLostAndRestoredWithTheErrorsBody) {
  Rig rig;
  rig.run({healthy(), healthy(), lost(ReadFailure::incompatible), lost(), healthy()});
  ASSERT_EQ(rig.notifier.shown.size(), 2u);
  EXPECT_EQ(rig.notifier.shown[0],
            (testing::Shown{"Larkspire is not answering",
                            "The endpoint speaks a contract this build cannot read."}));
  EXPECT_EQ(rig.notifier.shown[1],
            (testing::Shown{"Larkspire is answering again",
                            "The interface is reading the local endpoint again."}));
}

// The second ContactLost comes at 15000, 10000 ms after the first, and is refused. The second
// ContactRestored at 20000 is refused the same way.
TEST(WatcherPass, SecondContactLostWithinFiveMinutesIsDropped) {
  Rig rig;
  // Lost at 5 s, restored at 10 s, lost again at 15 s, restored at 20 s.
  rig.run({healthy(), lost(), healthy(), lost(), healthy()});
  EXPECT_EQ(rig.titles(), (std::vector<std::string>{"Larkspire is not answering",
                                                    "Larkspire is answering again"}));
  // Neither the log nor the notifier sees a dropped alert.
  EXPECT_EQ(std::ranges::count(rig.log.lines, std::string{"alert ContactLost"}), 1);
}

// ContactLost is shown at 150000 and ContactRestored at 300000. A lost read at 445000 is refused
// with age 295000, and the restore at 450000 is refused too. The lost read at 455000 passes with
// age 305000.
TEST(WatcherPass, ThrottleOpensAgainAfterFiveMinutesOfPassTime) {
  Rig rig;
  rig.run({healthy(), lost()}, 150000);
  rig.run({healthy()}, 145000);
  rig.run({lost()}, 5000); // lost at 445000 ms, 295000 after the shown one
  EXPECT_EQ(std::ranges::count(rig.titles(), std::string{"Larkspire is not answering"}), 1);
  rig.run({healthy()}, 5000);
  rig.run({lost()}, 5000); // at 455000: the previous shown one was at 150000
  EXPECT_EQ(std::ranges::count(rig.titles(), std::string{"Larkspire is not answering"}), 2);
}

TEST(WatcherPass, BaselineTakesEveryReadEvenFallingOrThrottled) {
  Rig rig;
  // The baseline follows every read. Going from 5 to 2 raises nothing, and 3 then counts one new
  // finding against 2.
  rig.run({healthy(5), healthy(2), healthy(3)});
  EXPECT_EQ(rig.notifier.shown,
            (std::vector<testing::Shown>{{"A rule found something",
                                          "1 new rule finding on this endpoint. Nothing was "
                                          "blocked — this endpoint observes only."}}));

  // Findings that grew while unreachable are not raised when contact returns.
  Rig restored;
  // Going from 1 to 9 across the lost read raises no RuleFinding, and the repeated 9 finds nothing
  // new.
  restored.run({healthy(1), lost(), healthy(9), healthy(9)});
  EXPECT_EQ(restored.titles(), (std::vector<std::string>{"Larkspire is not answering",
                                                         "Larkspire is answering again"}));

  // A throttled capability alert is never raised later for the same change.
  Rig throttled;
  // Builds a zero-count read with an active process observation and the named capabilities
  // degraded, so only the capability list changes between passes.
  const auto stopped = [](std::vector<CapabilityName> names) {
    std::vector<CapabilityReading> entries{
        entry(CapabilityName::process_observation, CapabilityState::active)};
    for (auto n : names)
      entries.push_back(entry(n, CapabilityState::degraded));
    return ReadResult{reading({}, entries)};
  };
  // Scanning degrades at 60000 and is shown. Response degrades at 120000, but the throttle refuses
  // it at age 60000. At 420000 the throttle is open again, yet the read matches the baseline, so
  // nothing is raised.
  throttled.run({stopped({}), stopped({CapabilityName::scanning})}, 60000);
  throttled.run({stopped({CapabilityName::scanning, CapabilityName::response})}, 300000);
  throttled.run({stopped({CapabilityName::scanning, CapabilityName::response})});
  EXPECT_EQ(throttled.titles(), std::vector<std::string>{"Scanning is no longer active"});
}

// The fake answers at once, so each refusal is logged right after its alert. Both alerts of the
// second pass are raised, RuleFinding before ActionableDetection, even though the first was
// refused.
TEST(WatcherPass, RefusedNotificationIsLoggedAndTheRestStillDelivered) {
  Rig rig;
  rig.notifier.refuse = "no notification service";
  rig.run({healthy(0, 0),
           reading({.indicators_loaded = 1, .matches = 1, .findings = 2, .matches_actionable = 1},
                   {entry(CapabilityName::process_observation, CapabilityState::active)})});
  EXPECT_EQ(rig.notifier.shown.size(), 2u);
  EXPECT_EQ(rig.log.lines,
            (std::vector<std::string>{"tray Observing", "tray Attention", "alert RuleFinding",
                                      "notification refused: no notification service",
                                      "alert ActionableDetection",
                                      "notification refused: no notification service"}));
}

// The held outcomes are answered after the passes and out of order. The success logs nothing, and
// the refusal is logged only when it arrives.
TEST(WatcherPass, NotificationsAreHandedOverAndARefusalIsLoggedWhenItComes) {
  Rig rig;
  rig.notifier.hold = true;
  rig.run({healthy(0, 0), lost(), healthy(0, 0)});
  // Neither pass waited for its notification to be answered.
  EXPECT_EQ(rig.titles(), (std::vector<std::string>{"Larkspire is not answering",
                                                    "Larkspire is answering again"}));
  EXPECT_EQ(rig.tray.updates.size(), 3u);
  ASSERT_EQ(rig.notifier.held.size(), 2u);
  rig.notifier.held[1]({});
  rig.notifier.held[0](std::unexpected(std::string{"the service did not answer"}));
  EXPECT_EQ(rig.log.lines,
            (std::vector<std::string>{"tray Observing", "tray Unreachable", "alert ContactLost",
                                      "tray Observing", "alert ContactRestored",
                                      "notification refused: the service did not answer"}));
}

TEST(WatcherPass, LoopSleepsFiveSecondsAfterEachPass) {
  struct CountingSleeper final : platform::Sleeper {
    std::vector<std::chrono::milliseconds> sleeps;
    void sleep_for(std::chrono::milliseconds d) override { sleeps.push_back(d); }
  } sleeper;
  Rig rig;
  int passes = 0;
  // The loop runs a pass and then sleeps watch_interval while the predicate holds, giving three
  // passes and three sleeps.
  endpoint_watch_loop(rig.watcher, sleeper, [&] { return passes++ < 3; });
  EXPECT_EQ(rig.tray.updates.size(), 3u);
  EXPECT_EQ(sleeper.sleeps, std::vector<std::chrono::milliseconds>(3, watch_interval));
  EXPECT_EQ(watch_interval, std::chrono::milliseconds{5000});
}

} // namespace
} // namespace larkspire::host
