#pragma once
// Test doubles for the watcher and the watchdog: a clock set by hand, a status
// source that plays back a script of reads, and recorders for the tray,
// notifications and log lines.

#include "host/watching/status_reading.hpp"
#include "host/watching/tray_sink.hpp"
#include "platform/clock.hpp"
#include "platform/notifier.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::host::testing {

class FakeClock final : public platform::Clock {
public:
  std::chrono::nanoseconds now() const override { return at; }
  void advance_ms(std::int64_t ms) { at += std::chrono::milliseconds{ms}; }
  std::chrono::nanoseconds at{std::chrono::seconds{1000}};
};

class ScriptedSource final : public StatusSource {
public:
  ReadResult read_status() override {
    if (on_read) on_read();
    if (script.empty()) return std::unexpected(ReadFailure::no_endpoint);
    ReadResult next = std::move(script.front());
    script.pop_front();
    return next;
  }
  std::deque<ReadResult> script;
  std::function<void()> on_read;
};

struct TrayRecord {
  TrayState state;
  std::string tooltip;
  std::vector<std::string> lines;
};

class RecordingTray final : public TraySink {
public:
  void update_tray(TrayState state, std::string tooltip, std::vector<std::string> lines) override {
    updates.push_back({state, std::move(tooltip), std::move(lines)});
  }
  std::vector<TrayRecord> updates;
};

struct Shown {
  std::string title;
  std::string body;
  friend bool operator==(const Shown&, const Shown&) = default;
};

// Answers every notification at once, as shown or with the refusal text, or
// with `hold` keeps the answers for the test to give later.
class RecordingNotifier final : public platform::Notifier {
public:
  void show(std::string_view title, std::string_view body, OnOutcome on_outcome) override {
    shown.push_back({std::string{title}, std::string{body}});
    if (hold) {
      held.push_back(std::move(on_outcome));
    } else if (refuse) {
      on_outcome(std::unexpected(*refuse));
    } else {
      on_outcome({});
    }
  }
  std::vector<Shown> shown;
  std::optional<std::string> refuse;
  bool hold = false;
  std::vector<OnOutcome> held;
};

struct LogRecorder {
  std::vector<std::string> lines;
  auto sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

inline CapabilityReading entry(contract::CapabilityName name, contract::CapabilityState state,
                               std::optional<std::string> reason = std::nullopt) {
  return {name, state, std::move(reason)};
}

inline StatusReading reading(DetectionCounts counts, std::vector<CapabilityReading> entries) {
  return {counts, std::move(entries)};
}

} // namespace larkspire::host::testing
