/*
 * Turns one ReadResult into what the tray shows: a state, a tooltip and the menu lines. A failed
 * read sends each of the three to its fixed "not answering" form. Otherwise each reads the
 * detection counts and the capability list of that reading. The tooltip goes through clip_tooltip,
 * which counts and cuts by code points through the utf8 helpers, so a multi-byte character is
 * never split at the cut.
 */
#include "host/watching/tray_texts.hpp"

#include "host/watching/utf8.hpp"

#include <algorithm>
#include <string>

namespace larkspire::host {
namespace {

using contract::CapabilityName;
using contract::CapabilityState;

bool is_observation(CapabilityName name) {
  return name == CapabilityName::process_observation || name == CapabilityName::file_observation ||
         name == CapabilityName::network_observation;
}

} // namespace

TrayState derive_tray_state(const ReadResult& read) {
  if (!read) return TrayState::Unreachable;
  const auto& detection = read->detection;
  // Findings or actionable matches decide before capabilities do: a reading with findings = 2
  // shows Attention even when every observation capability is active.
  if (detection.findings != 0 || detection.matches_actionable != 0) return TrayState::Attention;
  const bool observing = std::ranges::any_of(read->capabilities, [](const CapabilityReading& c) {
    return is_observation(c.capability) && c.state == CapabilityState::active;
  });
  // With no findings, Attention also covers the case where none of the three observation
  // capabilities is active, which includes an empty capability list.
  return observing ? TrayState::Observing : TrayState::Attention;
}

std::string clip_tooltip(std::string_view text) {
  constexpr std::size_t limit = 127;
  if (utf8::length(text) <= limit) return std::string{text};
  std::string clipped;
  // `at` walks bytes while `kept` counts code points. 126 are copied, so with the ellipsis the
  // result is exactly 127 code points. The loop cannot run past the end, because the text has more
  // than 127. A malformed byte comes out as U+FFFD, so the kept part can differ byte for byte from
  // the input.
  std::size_t at = 0;
  for (std::size_t kept = 0; kept < limit - 1; ++kept)
    utf8::append(clipped, utf8::next(text, at));
  clipped += "…";
  return clipped;
}

std::string build_tooltip(const ReadResult& read) {
  if (!read) return "Larkspire — not answering";
  const auto& d = read->detection;
  if (d.indicators_loaded == 0) return "Larkspire — observing. No indicators loaded.";
  if (d.matches_actionable != 0) {
    return clip_tooltip("Larkspire — observing. " + std::to_string(d.matches_actionable) + " of " +
                        std::to_string(d.matches) + " matches could have been acted on.");
  }
  return clip_tooltip("Larkspire — observing. " + std::to_string(d.indicators_loaded) +
                      " indicators, " + std::to_string(d.matches) + " matches, none actionable.");
}

std::vector<std::string> build_status_lines(const ReadResult& read) {
  if (!read) return {"Not answering — Larkspire cannot be read"};
  const auto& d = read->detection;
  const auto active = std::ranges::count_if(read->capabilities, [](const CapabilityReading& c) {
    return c.state == CapabilityState::active;
  });
  std::vector<std::string> lines;
  // The count takes every active capability, not only the observation ones; 2 active out of 5
  // readings gives "Watching — 2 of 5 capabilities active".
  lines.push_back("Watching — " + std::to_string(active) + " of " +
                  std::to_string(read->capabilities.size()) + " capabilities active");
  if (d.indicators_loaded != 0) {
    lines.push_back(std::to_string(d.indicators_loaded) + " indicators · " +
                    std::to_string(d.matches) + " matches · " +
                    std::to_string(d.matches_actionable) + " actionable");
  } else {
    lines.emplace_back("No indicators loaded");
  }
  // The findings line appears only when there is at least one finding, so the list has two or
  // three lines.
  if (d.findings != 0) lines.push_back(std::to_string(d.findings) + " findings recorded");
  return lines;
}

} // namespace larkspire::host
