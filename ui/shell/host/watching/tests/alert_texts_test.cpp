/*
 * Checks the text helpers behind alerts: cleaning text before it is displayed, turning capability
 * names into title words, kind names with contact-lost bodies, and the per-kind five-minute alert
 * limit. Most tests feed a table of inputs through one function and compare each result. The
 * throttle test drives a single AlertThrottle through ordered steps, so each answer depends on the
 * times that earlier allowed steps recorded.
 */
#include "host/watching/alert_throttle.hpp"
#include "host/watching/alerts.hpp"
#include "host/watching/sanitize_display_text.hpp"
#include "host/watching/utf8.hpp"

#include <gtest/gtest.h>
#include <string>

namespace larkspire::host {
namespace {

// Dropped: C0 controls, DEL, U+0080–U+009F, U+200B–U+200F, U+202A–U+202E, U+2066–U+2069 and the
// byte order mark. The neighbour case pins the edges of each range. Malformed UTF-8 becomes U+FFFD
// once per byte, so the three-byte surrogate gives three of them.
TEST(SanitizeDisplayText, DropsControlInvisibleAndDirectionCharacters) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // The NUL case passes an explicit length, because the literal alone would end the string at "x".
  const Case cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"a\tb\nc\rd", "abcd"},
      {std::string{"x\0y", 3}, "xy"},
      {"\x1f\x7f", ""},
      {"a\u0080b\u009fc\u00a0d", "abc\u00a0d"}, // C1 dropped, no-break space kept
      {"zero\u200bwidth\u200c\u200d\u200e\u200f", "zerowidth"},
      {"\u202aemb\u202b\u202c\u202d\u202eed", "embed"},
      {"\u2066iso\u2067\u2068\u2069late", "isolate"},
      {"\ufeffbom", "bom"},
      {"\u200a\u2010\u2065\u206a", "\u200a\u2010\u2065\u206a"}, // neighbours of the ranges kept
      {"évil.exe\u202egnp.", "évil.exegnp."},
      {"\xff"
       "ok\xc3",
       "\uFFFDok\uFFFD"},                     // malformed bytes become U+FFFD
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate is malformed
  };
  for (const auto& c : cases)
    EXPECT_EQ(sanitize_display_text(c.input), c.expected) << c.input;
}

TEST(SanitizeDisplayText, CutsToOneHundredAndSixtyCharacters) {
  const std::string exactly160(160, 'r');
  EXPECT_EQ(sanitize_display_text(exactly160), exactly160);
  // Past 160 characters the result keeps 159 and adds an ellipsis, so 161 'r' becomes 159 'r' plus
  // "…", still 160 characters.
  EXPECT_EQ(sanitize_display_text(exactly160 + "s"), std::string(159, 'r') + "…");

  // 300 characters with line breaks and bidi controls: they go first, then
  // the rest is cut.
  std::string reason;
  // 300 characters go in, but only the 100 "é" survive cleaning and they fit the limit. Nothing is
  // cut, so removal happens before the length check.
  for (int i = 0; i < 100; ++i)
    reason += "é\n\u202e";
  const std::string cleaned = sanitize_display_text(reason);
  std::string expected;
  for (int i = 0; i < 100; ++i)
    expected += "é";
  EXPECT_EQ(cleaned, expected);

  std::string long_reason;
  // Every tenth character is a newline, which leaves 270 characters after cleaning. The prefix
  // check shows the newlines vanish rather than turning into spaces.
  for (int i = 0; i < 300; ++i)
    long_reason += (i % 10 == 9) ? '\n' : static_cast<char>('a' + i % 10);
  const std::string cut = sanitize_display_text(long_reason);
  EXPECT_EQ(utf8::length(cut), 160u);
  EXPECT_TRUE(cut.ends_with("…"));
  EXPECT_EQ(cut.find('\n'), std::string::npos);
  EXPECT_EQ(cut.substr(0, 12), "abcdefghiabc");
}

// Each capital after the first starts a new lowercase word, even right after another capital:
// "ABc" gives "A bc".
TEST(HumanizeCapabilityName, EveryDisplayNameGivesItsTitleWords) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Detection", "Detection"},
      {"DurableRetention", "Durable retention"},
      {"FileObservation", "File observation"},
      {"ForensicCapture", "Forensic capture"},
      {"NetworkObservation", "Network observation"},
      {"PostureInventory", "Posture inventory"},
      {"Prevention", "Prevention"},
      {"ProcessObservation", "Process observation"},
      {"Quarantine", "Quarantine"},
      {"RansomwareBehavior", "Ransomware behavior"},
      {"Response", "Response"},
      {"Scanning", "Scanning"},
      {"TelemetryUpload", "Telemetry upload"},
      {"Unknown", "Unknown"},
      {"", ""},
      {"ABc", "A bc"},
  };
  for (const auto& [name, words] : cases)
    EXPECT_EQ(humanize_capability_name(name), words);
  // Every name the contract lists must humanize to some text, whether or not it is in the table
  // above.
  for (const auto name : contract::capability_display_names) {
    EXPECT_FALSE(humanize_capability_name(name).empty());
  }
}

TEST(AlertTexts, KindNamesAndContactLostBodies) {
  EXPECT_EQ(alert_kind_name(AlertKind::ContactLost), "ContactLost");
  EXPECT_EQ(alert_kind_name(AlertKind::ContactRestored), "ContactRestored");
  EXPECT_EQ(alert_kind_name(AlertKind::CapabilityDegraded), "CapabilityDegraded");
  EXPECT_EQ(alert_kind_name(AlertKind::ActionableDetection), "ActionableDetection");
  EXPECT_EQ(alert_kind_name(AlertKind::RuleFinding), "RuleFinding");
  EXPECT_EQ(contact_lost_reason(ReadFailure::no_endpoint), "No local endpoint is listening.");
  EXPECT_EQ(contact_lost_reason(ReadFailure::refused),
            "The local endpoint refused the connection.");
  EXPECT_EQ(contact_lost_reason(ReadFailure::denied),
            "This account may not read the local endpoint.");
  EXPECT_EQ(contact_lost_reason(ReadFailure::incompatible),
            "The endpoint speaks a contract this build cannot read.");
  EXPECT_EQ(contact_lost_reason(ReadFailure::unidentified),
            "The endpoint could not establish who was asking.");
}

// ContactLost is recorded at 1000. It is refused at 300999 (age 299999) and allowed at 301000, so
// an age of exactly 300000 passes, and 301000 replaces 1000. A refusal records nothing, so after
// the ContactRestored step at 500 its entry stays at 1000. A kind never shown passes even at time
// 0.
TEST(AlertThrottle, OneAlertPerKindPerFiveMinutes) {
  struct Step {
    std::uint64_t now;
    AlertKind kind;
    bool allowed;
  };
  const Step steps[] = {
      {1000, AlertKind::ContactLost, true},     // first of its kind
      {1000, AlertKind::ContactRestored, true}, // another kind has its own entry
      {300999, AlertKind::ContactLost, false},  // age 299999
      {301000, AlertKind::ContactLost, true},   // age 300000
      {301001, AlertKind::ContactLost, false},  // the time was replaced
      {500, AlertKind::ContactRestored, false}, // a time ahead of now counts as age 0
      {300999, AlertKind::ContactRestored, false}, {301000, AlertKind::ContactRestored, true},
      {0, AlertKind::RuleFinding, true},
  };
  AlertThrottle throttle;
  for (const auto& s : steps) {
    EXPECT_EQ(alert_allowed(throttle, s.now, s.kind), s.allowed)
        << s.now << " " << alert_kind_name(s.kind);
  }
  // A refused alert changes nothing.
  EXPECT_EQ(throttle.last_shown[static_cast<std::size_t>(AlertKind::ContactLost)], 301000u);
}

} // namespace
} // namespace larkspire::host
