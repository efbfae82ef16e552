/*
 * Checks the Watchdog, which compares the milliseconds elapsed since start with the heartbeat the
 * watcher stores, and reports a stall when the gap exceeds 15000 ms. A stall is logged once and
 * pushed to the tray as Stalled; a recovery is only logged. Rig::at sets the clock and the beat,
 * then runs one check.
 */
#include "host/watching/tray_texts.hpp"
#include "host/watching/watchdog.hpp"
#include "tray_fakes.hpp"

#include <gtest/gtest.h>

namespace larkspire::host {
namespace {

// Members initialize in declaration order, so clock, start and heartbeat must exist before
// watchdog receives them. start is copied from the clock, so the times given to at are offsets
// from it.
struct Rig {
  testing::FakeClock clock;
  testing::RecordingTray tray;
  testing::LogRecorder log;
  std::chrono::nanoseconds start = clock.at;
  std::shared_ptr<Heartbeat> heartbeat = std::make_shared<Heartbeat>(0);
  Watchdog watchdog{clock, start, heartbeat, tray, log.sink()};

  void at(std::uint64_t now_ms, std::uint64_t beat_ms) {
    clock.at = start + std::chrono::milliseconds{now_ms};
    heartbeat->store(beat_ms);
    watchdog.check();
  }
};

TEST(Watchdog, StallsOnlyAfterMoreThan15000Ms) {
  struct Case {
    std::uint64_t now, beat;
    bool stalled;
  };
  // A gap of exactly 15000 is not a stall, while 15001 is. A beat ahead of now gives no gap.
  const Case cases[] = {
      {15000, 0, false},   {15001, 0, true},      {20000, 5000, false},
      {20001, 5000, true}, {8000, 0, false},      {1000, 9000, false}, // beat ahead of now
      {0, 0, false},       {UINT32_MAX, 0, true},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.at(c.now, c.beat);
    EXPECT_EQ(rig.watchdog.stalled(), c.stalled) << c.now << " " << c.beat;
    EXPECT_EQ(rig.tray.updates.size(), c.stalled ? 1u : 0u);
  }
}

TEST(Watchdog, LogsOnceAndShowsStalledTrayThenLogsTheRecovery) {
  Rig rig;
  rig.at(5000, 0);
  rig.at(10000, 0);
  rig.at(15000, 0);
  // The gap here is 20000, the first above the limit. At 35000 the gap falls to 2000, and the
  // recovery is logged once.
  rig.at(20000, 0); // stalled
  rig.at(25000, 0); // still stalled: nothing more
  rig.at(30000, 0);
  rig.at(35000, 33000); // beats resumed
  rig.at(40000, 38000);
  EXPECT_EQ(rig.log.lines, (std::vector<std::string>{"the endpoint watcher has stopped responding",
                                                     "the endpoint watcher is responding again"}));
  ASSERT_EQ(rig.tray.updates.size(), 1u); // the recovery leaves the tray to the watcher
  EXPECT_EQ(rig.tray.updates[0].state, TrayState::Stalled);
  EXPECT_EQ(rig.tray.updates[0].tooltip,
            "Larkspire — the interface stopped checking. Open it to see why.");
  EXPECT_EQ(
      rig.tray.updates[0].lines,
      std::vector<std::string>{"Larkspire — the interface stopped checking. Open it to see why."});

  // The gap is 22000, and it is reported because the recovery cleared the stall.
  rig.at(60000, 38000); // a second stall is reported again
  EXPECT_EQ(rig.log.lines.size(), 3u);
  EXPECT_EQ(rig.tray.updates.size(), 2u);
}

TEST(Watchdog, ClockEarlierThanTheStartCountsAsZero) {
  Rig rig;
  rig.clock.at = rig.start - std::chrono::seconds{30};
  rig.heartbeat->store(0);
  rig.watchdog.check();
  EXPECT_FALSE(rig.watchdog.stalled());
  // pass_time_stamp gives the second argument minus the first in whole milliseconds, rounded down,
  // and a negative difference gives 0: 1999999 ns gives 1.
  EXPECT_EQ(pass_time_stamp(std::chrono::nanoseconds{5}, std::chrono::nanoseconds{1}), 0u);
  EXPECT_EQ(pass_time_stamp(std::chrono::nanoseconds{0}, std::chrono::nanoseconds{1'999'999}), 1u);
  EXPECT_EQ(pass_time_stamp(std::chrono::seconds{-5}, std::chrono::seconds{5}), 10000u);
}

TEST(Watchdog, LoopSleepsBeforeEachCheck) {
  struct StepSleeper final : platform::Sleeper {
    testing::FakeClock* clock;
    std::vector<std::chrono::milliseconds> sleeps;
    void sleep_for(std::chrono::milliseconds d) override {
      sleeps.push_back(d);
      clock->advance_ms(d.count());
    }
  };
  Rig rig;
  StepSleeper sleeper;
  sleeper.clock = &rig.clock;
  int checks = 0;
  // StepSleeper moves the fake clock by each sleep, so every check sees time pass.
  watchdog_loop(rig.watchdog, sleeper, [&] { return checks++ < 4; });
  // Checks at 5, 10, 15, 20 s with a beat stuck at 0: only the last is a stall.
  EXPECT_EQ(sleeper.sleeps.size(), 4u);
  EXPECT_EQ(rig.log.lines, std::vector<std::string>{"the endpoint watcher has stopped responding"});
}

} // namespace
} // namespace larkspire::host
