/*
 * Checks how a status read becomes a tray state, a tooltip and status lines, and how tooltips are
 * clipped. One table feeds each read to derive_tray_state, build_tooltip and build_status_lines
 * together, so every row pins all three views of the same read. The rows are built with the entry
 * and reading helpers from the fakes header. The clipping test counts characters rather than bytes
 * and also bounds every result.
 */
#include "host/watching/tray_texts.hpp"
#include "host/watching/utf8.hpp"
#include "tray_fakes.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace larkspire::host {
namespace {

using contract::CapabilityName;
using contract::CapabilityState;
using testing::entry;
using testing::reading;

// The largest counters show that every count is printed in full, with no narrowing or wrap.
constexpr auto max64 = std::numeric_limits<std::uint64_t>::max();

struct Case {
  const char* name;
  ReadResult read;
  TrayState state;
  std::string tooltip;
  std::vector<std::string> lines;
};

// In these rows Observing comes only with an active process or network observation entry, some
// indicators, no findings and no actionable matches. Every other successful read is Attention, so
// an entry that is merely enabled, or an active scanning entry, is not enough. The tooltip checks
// for missing indicators first, then actionable matches, then the plain counts. Findings only add
// a third line. The first line counts active entries of any capability, and plurals are never
// adjusted ("1 indicators").
TEST(TrayTexts, StateTooltipAndLinesFollowTheRead) {
  // The same active process entry is reused across rows, so only the counts differ between them.
  const auto active_process = entry(CapabilityName::process_observation, CapabilityState::active);
  const Case cases[] = {
      {"failed read",
       std::unexpected(ReadFailure::refused),
       TrayState::Unreachable,
       "Larkspire — not answering",
       {"Not answering — Larkspire cannot be read"}},
      {"no entries and zero counts",
       reading({}, {}),
       TrayState::Attention,
       "Larkspire — observing. No indicators loaded.",
       {"Watching — 0 of 0 capabilities active", "No indicators loaded"}},
      {"observing with indicators, plural kept for one",
       reading({.indicators_loaded = 1, .matches = 1, .findings = 0, .matches_actionable = 0},
               {active_process}),
       TrayState::Observing,
       "Larkspire — observing. 1 indicators, 1 matches, none actionable.",
       {"Watching — 1 of 1 capabilities active", "1 indicators · 1 matches · 0 actionable"}},
      {"actionable matches without indicators: the no-indicators tooltip wins",
       reading({.indicators_loaded = 0, .matches = 9, .findings = 0, .matches_actionable = 3},
               {active_process}),
       TrayState::Attention,
       "Larkspire — observing. No indicators loaded.",
       {"Watching — 1 of 1 capabilities active", "No indicators loaded"}},
      {"actionable matches with indicators",
       reading({.indicators_loaded = 40, .matches = 12, .findings = 0, .matches_actionable = 3},
               {active_process}),
       TrayState::Attention,
       "Larkspire — observing. 3 of 12 matches could have been acted on.",
       {"Watching — 1 of 1 capabilities active", "40 indicators · 12 matches · 3 actionable"}},
      {"findings give attention and a third line",
       reading({.indicators_loaded = 5, .matches = 0, .findings = 1, .matches_actionable = 0},
               {active_process}),
       TrayState::Attention,
       "Larkspire — observing. 5 indicators, 0 matches, none actionable.",
       {"Watching — 1 of 1 capabilities active", "5 indicators · 0 matches · 0 actionable",
        "1 findings recorded"}},
      {"only file observation, degraded",
       reading({.indicators_loaded = 2, .matches = 0, .findings = 0, .matches_actionable = 0},
               {entry(CapabilityName::file_observation, CapabilityState::degraded)}),
       TrayState::Attention,
       "Larkspire — observing. 2 indicators, 0 matches, none actionable.",
       {"Watching — 0 of 1 capabilities active", "2 indicators · 0 matches · 0 actionable"}},
      {"an active capability that is not an observation does not make it observing",
       reading({.indicators_loaded = 2, .matches = 0, .findings = 0, .matches_actionable = 0},
               {entry(CapabilityName::scanning, CapabilityState::active),
                entry(CapabilityName::network_observation, CapabilityState::enabled)}),
       TrayState::Attention,
       "Larkspire — observing. 2 indicators, 0 matches, none actionable.",
       {"Watching — 1 of 2 capabilities active", "2 indicators · 0 matches · 0 actionable"}},
      {"network observation active among others",
       reading({.indicators_loaded = 2, .matches = 0, .findings = 0, .matches_actionable = 0},
               {entry(CapabilityName::unknown, CapabilityState::unknown),
                entry(CapabilityName::network_observation, CapabilityState::active)}),
       TrayState::Observing,
       "Larkspire — observing. 2 indicators, 0 matches, none actionable.",
       {"Watching — 1 of 2 capabilities active", "2 indicators · 0 matches · 0 actionable"}},
      {"largest counters",
       reading({.indicators_loaded = max64,
                .matches = max64,
                .findings = max64,
                .matches_actionable = max64},
               {}),
       TrayState::Attention,
       "Larkspire — observing. 18446744073709551615 of 18446744073709551615 matches could have "
       "been acted on.",
       {"Watching — 0 of 0 capabilities active",
        "18446744073709551615 indicators · 18446744073709551615 matches · 18446744073709551615 "
        "actionable",
        "18446744073709551615 findings recorded"}},
  };
  // The trace names the failing row for all three checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(derive_tray_state(c.read), c.state);
    EXPECT_EQ(build_tooltip(c.read), c.tooltip);
    EXPECT_EQ(build_status_lines(c.read), c.lines);
  }
}

// Every failure kind reads as Unreachable, not just the one used in the table.
TEST(TrayTexts, EveryFailureReadsAsUnreachable) {
  for (const auto failure : {ReadFailure::no_endpoint, ReadFailure::refused, ReadFailure::denied,
                             ReadFailure::incompatible, ReadFailure::unidentified}) {
    EXPECT_EQ(derive_tray_state(std::unexpected(failure)), TrayState::Unreachable);
  }
}

// Over 127 characters the tooltip keeps 126 and adds an ellipsis, so 128 characters become 126
// plus "…". The em dash is three bytes: 127 of them, 381 bytes, pass unchanged, while one more
// character cuts them to 126 dashes.
TEST(TrayTexts, TooltipIsClippedTo127Characters) {
  struct ClipCase {
    std::string input;
    std::string expected;
  };
  const std::string a126(126, 'a');
  std::string dashes127;
  for (int i = 0; i < 127; ++i)
    dashes127 += "—";
  std::string dashes126;
  for (int i = 0; i < 126; ++i)
    dashes126 += "—";
  const ClipCase cases[] = {
      {"", ""},
      {a126 + "b", a126 + "b"},  // 127: unchanged
      {a126 + "bc", a126 + "…"}, // 128: cut
      {dashes127, dashes127},    // characters, not bytes, are counted
      {dashes127 + "x", dashes126 + "…"},
      {std::string(400, 'z'), std::string(126, 'z') + "…"},
  };
  for (const auto& c : cases) {
    const std::string clipped = clip_tooltip(c.input);
    EXPECT_EQ(clipped, c.expected);
    // Whatever the input, the clipped result never exceeds 127 characters.
    EXPECT_LE(utf8::length(clipped), 127u);
  }
}

} // namespace
} // namespace larkspire::host
