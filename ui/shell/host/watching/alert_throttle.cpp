/*
 * Lets an alert through only when its kind's last recorded stamp is at least 300000 ms old, and
 * records the new stamp when it does.
 */
#include "host/watching/alert_throttle.hpp"

namespace larkspire::host {

bool alert_allowed(AlertThrottle& throttle, std::uint64_t now, AlertKind kind) {
  auto& last = throttle.last_shown[static_cast<std::size_t>(kind)];
  if (last) {
    const std::uint64_t age = now >= *last ? now - *last : 0;
    if (age < alert_throttle_ms) return false;
  }
  last = now;
  return true;
}

} // namespace larkspire::host
