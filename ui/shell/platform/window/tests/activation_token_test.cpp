/*
 * Tests, each as a table of cases, which texts count as activation tokens and how the slot holds,
 * replaces, drops and hands out a token.
 */
#include "platform/activation_token.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::platform {
namespace {

TEST(ActivationToken, OnlyShortVisibleAsciiTextsCanBeTokens) {
  // max_bytes copies of 'a' is the longest text accepted; one more byte is refused.
  const std::string longest(ActivationTokenSlot::max_bytes, 'a');
  struct Case {
    std::string text;
    bool token;
  };
  // Space, tab, line break, NUL, DEL and any byte above 0x7e are each refused; '!' and '~' are the
  // lowest and highest bytes accepted.
  const Case cases[] = {
      {"0123456789abcdef0123456789abcdef", true}, // wlroots
      {"{5f0c6e1a-9d2b-4c3e-8f7a-1b2c3d4e5f60}", true},
      {"gnome-shell/Larkspire/2113-3-host_TIME41234", true},
      {"!", true},
      {"~", true},
      {longest, true},
      {longest + "a", false},
      {"", false},
      {"two words", false},
      {"tab\there", false},
      {"line\nbreak", false},
      {std::string("nul\0inside", 10), false},
      {"del\x7f", false},
      {"caf\xc3\xa9", false}, // UTF-8 beyond ASCII
      {"\xff\xfe", false},
  };
  for (const auto& c : cases) {
    // The size is printed because a text holding a NUL or control bytes shows badly in the failure
    // message.
    EXPECT_EQ(is_activation_token(c.text), c.token) << c.text.size() << " bytes: " << c.text;
  }
}

// Each step offers a text (or takes, when `offered` is empty) and says what
// the slot then holds.
TEST(ActivationTokenSlot, HoldsTheLatestTokenAndGivesItOutOnce) {
  struct Step {
    std::optional<std::string> offered;
    std::optional<std::string> taken; // only for a take
    bool empty_after;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // One byte over the limit, so offering it empties the slot instead of keeping the earlier token.
  const std::string too_long(ActivationTokenSlot::max_bytes + 1, 'a');
  const Case cases[] = {
      {"an empty slot gives nothing", {{std::nullopt, std::nullopt, true}}},
      {"a token is taken once",
       {{"first", std::nullopt, false},
        {std::nullopt, "first", true},
        {std::nullopt, std::nullopt, true}}},
      {"a newer token replaces the one held",
       {{"first", std::nullopt, false},
        {"second", std::nullopt, false},
        {std::nullopt, "second", true}}},
      {"a text that is no token empties the slot",
       {{"first", std::nullopt, false},
        {too_long, std::nullopt, true},
        {std::nullopt, std::nullopt, true}}},
      {"an empty text empties the slot",
       {{"first", std::nullopt, false},
        {"", std::nullopt, true},
        {std::nullopt, std::nullopt, true}}},
      {"a token after a refused text is held",
       {{"bad text", std::nullopt, true},
        {"good", std::nullopt, false},
        {std::nullopt, "good", true}}},
  };
  for (const auto& c : cases) {
    // A fresh slot for each case, so no case sees a token left by another.
    ActivationTokenSlot slot;
    for (const auto& step : c.steps) {
      if (step.offered) {
        slot.offer(*step.offered);
      } else {
        EXPECT_EQ(slot.take(), step.taken) << c.name;
      }
      // Checked after offers too: a refused text must leave the slot empty, not keep the older
      // token.
      EXPECT_EQ(slot.empty(), step.empty_after) << c.name;
    }
  }
}

} // namespace
} // namespace larkspire::platform
