#pragma once
// The desktop alerts one watcher pass raises from what changed since the
// previous pass, with their exact titles and bodies.

#include "host/watching/observation.hpp"
#include "host/watching/status_reading.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::host {

enum class AlertKind : std::uint8_t {
  ContactLost,
  ContactRestored,
  CapabilityDegraded,
  ActionableDetection,
  RuleFinding
};
inline constexpr std::size_t alert_kind_count = 5;

std::string_view alert_kind_name(AlertKind kind);

struct Alert {
  std::string title;
  std::string body;
  AlertKind kind = AlertKind::ContactLost;

  friend bool operator==(const Alert&, const Alert&) = default;
};

// The body of a contact-lost alert for the failure of the read.
std::string_view contact_lost_reason(ReadFailure failure);

// "ProcessObservation" -> "Process observation".
std::string humanize_capability_name(std::string_view name);

// The alerts of a pass after the first, in order: contact lost or restored
// alone; otherwise capabilities newly inactive, new rule findings, new
// actionable detections. `read` is this pass's read, from which `observation`
// was made.
std::vector<Alert> derive_alerts(const WatchBaseline& baseline, const Observation& observation,
                                 const ReadResult& read);

} // namespace larkspire::host
