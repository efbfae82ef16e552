#pragma once
// At most one alert of each kind per five minutes of pass time.

#include "host/watching/alerts.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace larkspire::host {

inline constexpr std::uint64_t alert_throttle_ms = 300000;

// When an alert of each kind was last let through (pass time stamps).
struct AlertThrottle {
  std::array<std::optional<std::uint64_t>, alert_kind_count> last_shown{};
};

// True, and the time recorded, when no alert of the kind was let through in
// the last 300000 ms; a recorded time ahead of `now` counts as an age of 0.
bool alert_allowed(AlertThrottle& throttle, std::uint64_t now, AlertKind kind);

} // namespace larkspire::host
