// The watcher and the watchdog on their own threads, as the program runs them,
// against a clock that runs a thousand times faster than real time. Built
// with ThreadSanitizer this shows that the heartbeat and the tray hand-off are
// the only things the two threads share.

#include "host/watching/watchdog.hpp"
#include "host/watching/watcher.hpp"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace larkspire::host {
namespace {

constexpr int speed_up = 1000;

class FastClock final : public platform::Clock {
public:
  std::chrono::nanoseconds now() const override {
    return (std::chrono::steady_clock::now() - origin_) * speed_up;
  }

private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

class FastSleeper final : public platform::Sleeper {
public:
  void sleep_for(std::chrono::milliseconds d) override {
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(d) /
                                speed_up);
  }
};

// Answers at once, except that every tenth read hangs for 30 s of fast time.
class HangingSource final : public StatusSource {
public:
  ReadResult read_status() override {
    if (++reads_ % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds{30});
    return StatusReading{
        {.indicators_loaded = 1, .matches = 0, .findings = reads_ / 3, .matches_actionable = 0},
        {}};
  }

private:
  std::uint64_t reads_ = 0;
};

class NullNotifier final : public platform::Notifier {
public:
  void show(std::string_view, std::string_view, OnOutcome) override {}
};

// Stands in for posting to the main thread: both workers hand updates here.
class LockedTray final : public TraySink {
public:
  void update_tray(TrayState state, std::string, std::vector<std::string>) override {
    std::scoped_lock lock{mutex_};
    states_.push_back(state);
  }
  std::vector<TrayState> states() {
    std::scoped_lock lock{mutex_};
    return states_;
  }

private:
  std::mutex mutex_;
  std::vector<TrayState> states_;
};

class LockedLog {
public:
  LogLine sink() {
    return [this](std::string_view line) {
      std::scoped_lock lock{mutex_};
      lines_.emplace_back(line);
    };
  }
  std::vector<std::string> lines() {
    std::scoped_lock lock{mutex_};
    return lines_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST(WorkerThreads, WatcherAndWatchdogRunSideBySide) {
  FastClock clock;
  HangingSource source;
  NullNotifier notifier;
  LockedTray tray;
  LockedLog watcher_log;
  LockedLog watchdog_log;
  const auto start = clock.now();
  auto heartbeat = std::make_shared<Heartbeat>(0);
  std::atomic<bool> running{true};
  const auto keep_going = [&] { return running.load(); };

  std::thread watcher_thread([&, heartbeat] {
    FastSleeper sleeper;
    Watcher watcher{{clock, source, tray, notifier, watcher_log.sink()}, start, heartbeat};
    endpoint_watch_loop(watcher, sleeper, keep_going);
  });
  std::thread watchdog_thread([&, heartbeat] {
    FastSleeper sleeper;
    Watchdog watchdog{clock, start, heartbeat, tray, watchdog_log.sink()};
    watchdog_loop(watchdog, sleeper, keep_going);
  });

  // Run until the watchdog has seen at least two stalls and recoveries, or a
  // generous deadline passes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
  while (watchdog_log.lines().size() < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  running = false;
  watcher_thread.join();
  watchdog_thread.join();

  const auto lines = watchdog_log.lines();
  ASSERT_GE(lines.size(), 4u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], i % 2 == 0 ? "the endpoint watcher has stopped responding"
                                   : "the endpoint watcher is responding again");
  }
  const auto states = tray.states();
  EXPECT_NE(std::ranges::find(states, TrayState::Stalled), states.end());
  // The watcher's own state never changed, so it logged it once.
  const auto watcher_lines = watcher_log.lines();
  EXPECT_EQ(std::ranges::count_if(watcher_lines,
                                  [](const std::string& l) { return l.starts_with("tray "); }),
            1);
}

} // namespace
} // namespace larkspire::host
