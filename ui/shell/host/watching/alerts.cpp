/*
 * Turns the difference between the previous pass's baseline and this pass's observation into
 * desktop alerts. A change of reachability gives one contact alert and nothing else. Otherwise a
 * pass that read successfully may give a capability alert, a rule-finding alert and an
 * actionable-detection alert, in that order. Capability alerts take their reason from the
 * reading's entries, cleaned before it is shown.
 */
#include "host/watching/alerts.hpp"

#include "host/watching/sanitize_display_text.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace larkspire::host {
namespace {

constexpr std::string_view nothing_blocked = " Nothing was blocked — this endpoint observes only.";

std::vector<std::string> newly_inactive(const WatchBaseline& baseline,
                                        const Observation& observation) {
  std::vector<std::string> names;
  // set_difference needs both ranges sorted the same way, which std::set gives. The result holds
  // the names that are inactive now but were not before, in byte order.
  std::ranges::set_difference(observation.inactive, baseline.inactive, std::back_inserter(names));
  return names;
}

// Returns the reason of the first entry whose display name matches, whatever that entry's state,
// or null when no entry has the name.
const std::optional<std::string>* reason_of(const StatusReading& reading, std::string_view name) {
  const auto entry = std::ranges::find_if(reading.capabilities, [&](const CapabilityReading& c) {
    return contract::capability_display_name(c.capability) == name;
  });
  return entry == reading.capabilities.end() ? nullptr : &entry->reason;
}

Alert capability_alert(const std::vector<std::string>& names, const StatusReading& reading) {
  // names is never empty here because derive_alerts checks it first. Only the first name in byte
  // order reaches the title; the others are only counted.
  const std::string& first = names.front();
  const std::size_t n = names.size();
  const auto* reason = reason_of(reading, first);
  std::string body;
  if (reason != nullptr && reason->has_value()) {
    body = sanitize_display_text(**reason);
    if (n > 1) body += " (" + std::to_string(n - 1) + " more also stopped)";
  } else {
    // Without a reason, the count takes its place: one name gives the fixed sentence, and three
    // give "3 capabilities stopped.". A reason that is present but empty takes the first branch
    // instead, so the body can be " (2 more also stopped)".
    body = n == 1 ? std::string{"The endpoint gave no reason."}
                  : std::to_string(n) + " capabilities stopped.";
  }
  return {.title = humanize_capability_name(first) + " is no longer active",
          .body = std::move(body),
          .kind = AlertKind::CapabilityDegraded};
}

} // namespace

std::string_view alert_kind_name(AlertKind kind) {
  switch (kind) {
  case AlertKind::ContactLost:
    return "ContactLost";
  case AlertKind::ContactRestored:
    return "ContactRestored";
  case AlertKind::CapabilityDegraded:
    return "CapabilityDegraded";
  case AlertKind::ActionableDetection:
    return "ActionableDetection";
  case AlertKind::RuleFinding:
    return "RuleFinding";
  }
  // A value outside the five kinds falls back to the last kind's name.
  return "RuleFinding";
}

std::string_view contact_lost_reason(ReadFailure failure) {
  switch (failure) {
  case ReadFailure::no_endpoint:
    return "No local endpoint is listening.";
  case ReadFailure::refused:
    return "The local endpoint refused the connection.";
  case ReadFailure::denied:
    return "This account may not read the local endpoint.";
  case ReadFailure::incompatible:
    return "The endpoint speaks a contract this build cannot read.";
  case ReadFailure::unidentified:
    return "The endpoint could not establish who was asking.";
  }
  return "The local endpoint refused the connection.";
}

std::string humanize_capability_name(std::string_view name) {
  // Display names are ASCII; other bytes are copied as they are.
  std::string out;
  out.reserve(name.size() + 4);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The first byte is kept as it is, and each later capital becomes a space plus its lower case,
    // so "TelemetryUpload" gives "Telemetry upload".
    if (i > 0 && c >= 'A' && c <= 'Z') {
      out.push_back(' ');
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<Alert> derive_alerts(const WatchBaseline& baseline, const Observation& observation,
                                 const ReadResult& read) {
  if (baseline.reachable && !observation.reachable) {
    // A failed read supplies its own failure. A successful read paired with an unreachable
    // observation falls back to refused.
    const ReadFailure failure = read ? ReadFailure::refused : read.error();
    return {{.title = "Larkspire is not answering",
             .body = std::string{contact_lost_reason(failure)},
             .kind = AlertKind::ContactLost}};
  }
  if (!baseline.reachable && observation.reachable) {
    return {{.title = "Larkspire is answering again",
             .body = "The interface is reading the local endpoint again.",
             .kind = AlertKind::ContactRestored}};
  }
  // An unreachable pass has nothing to compare, and the capability alert needs the reading itself.
  if (!observation.reachable || !read) return {};

  std::vector<Alert> alerts;
  if (const auto names = newly_inactive(baseline, observation); !names.empty()) {
    alerts.push_back(capability_alert(names, *read));
  }
  // Only rises raise alerts. Counts that fell, say from 5 findings to 2, give nothing, and the
  // subtraction never wraps.
  if (observation.findings > baseline.findings) {
    const auto n = observation.findings - baseline.findings;
    alerts.push_back({.title = "A rule found something",
                      .body = std::to_string(n) + " new rule " + (n == 1 ? "finding" : "findings") +
                              " on this endpoint." + std::string{nothing_blocked},
                      .kind = AlertKind::RuleFinding});
  }
  if (observation.matches_actionable > baseline.matches_actionable) {
    const auto n = observation.matches_actionable - baseline.matches_actionable;
    alerts.push_back({.title = "A detection could have been acted on",
                      .body = std::to_string(n) + " new " + (n == 1 ? "event" : "events") +
                              " matched an indicator strong enough to justify a response." +
                              std::string{nothing_blocked},
                      .kind = AlertKind::ActionableDetection});
  }
  return alerts;
}

} // namespace larkspire::host
