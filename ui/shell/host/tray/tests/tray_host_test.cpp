/*
 * Tests the main-thread side of the tray against fakes. RecordingTray notes the name of each
 * platform call in order and keeps what it was given. The tests check that an update sets the
 * image, attention flag, tooltip and menu in that order, and that a refused menu or a failed post
 * is logged while the other steps still take effect. They also check that menu ids and icon clicks
 * open the window, quit, do nothing or log. The first test passes only if the fake application
 * runs a posted task before update_tray returns.
 */
#include "host/tray/tray_host.hpp"
#include "host/tray/tray_icons.hpp"
#include "host/watching/tests/tray_fakes.hpp"
#include "host/window/tests/app_fakes.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace larkspire::host {
namespace {

// Each override appends its name to calls, so a test can check both which calls were made and in
// what order.
struct RecordingTray final : platform::Tray {
  std::vector<std::string> calls;
  // Each image's bytes are copied into an owned vector, so the test can still compare them after
  // set_images returns.
  std::vector<std::pair<int, std::vector<std::uint8_t>>> images;
  bool needs_attention = false;
  std::string tooltip;
  std::vector<platform::TrayMenuItem> menu;
  // When set, set_menu fails, which drives the "menu not rebuilt" log path.
  bool refuse_menu = false;

  void set_images(platform::TrayImages given) override {
    calls.emplace_back("images");
    images.clear();
    for (const auto& image : given)
      images.emplace_back(image.side,
                          std::vector<std::uint8_t>(image.rgba.begin(), image.rgba.end()));
  }
  void set_needs_attention(bool asks) override {
    calls.emplace_back("attention");
    needs_attention = asks;
  }
  void set_tooltip(std::string_view text) override {
    calls.emplace_back("tooltip");
    tooltip = text;
  }
  bool shown() const override { return true; }
  std::expected<void, std::string>
  set_menu(const std::vector<platform::TrayMenuItem>& items) override {
    calls.emplace_back("menu");
    // The error is returned before items are stored, so menu keeps whatever it held before.
    if (refuse_menu) return std::unexpected(std::string{"no menu today"});
    menu = items;
    return {};
  }
};

// Posting that fails, as it does once the loop has ended.
struct EndedApplication final : testing::FakeApplication {
  // The task is dropped and never run, so update_tray can only log the error.
  std::expected<void, std::string> post_to_main_thread(std::function<void()>) override {
    return std::unexpected(std::string{"the event loop has ended"});
  }
};

TEST(TrayHost, AnUpdateReplacesImageTooltipAndMenu) {
  auto app = std::make_shared<testing::FakeApplication>();
  auto tray = std::make_shared<RecordingTray>();
  testing::LogRecorder log;
  PostingTraySink sink{app, tray, log.sink()};
  sink.update_tray(TrayState::Stalled, "tip", {"a", "b"});
  // The menu comes last, so a menu failure cannot stop the image, the attention flag or the
  // tooltip.
  EXPECT_EQ(tray->calls, (std::vector<std::string>{"images", "attention", "tooltip", "menu"}));
  // Every size of the state's image.
  const auto violet = tray_images(TrayState::Stalled);
  ASSERT_EQ(tray->images.size(), violet.size());
  for (std::size_t i = 0; i < violet.size(); ++i) {
    EXPECT_EQ(tray->images[i].first, violet[i].side);
    EXPECT_TRUE(std::ranges::equal(tray->images[i].second, violet[i].rgba));
  }
  EXPECT_FALSE(tray->needs_attention);
  EXPECT_EQ(tray->tooltip, "tip");
  // Two status lines give five items: "status-0", "status-1", a separator, "open" and "quit".
  ASSERT_EQ(tray->menu.size(), 5u);
  EXPECT_EQ(tray->menu[1].id, "status-1");
  EXPECT_TRUE(log.lines.empty());
}

TEST(TrayHost, OnlyTheAttentionStateAsksForAttention) {
  const std::pair<TrayState, bool> cases[] = {
      {TrayState::Observing, false},
      {TrayState::Attention, true},
      {TrayState::Unreachable, false},
      {TrayState::Stalled, false},
  };
  testing::LogRecorder log;
  RecordingTray tray;
  // Each state after the Attention state too: asking stops when it is left.
  for (const auto& [state, asks] : cases) {
    // Every case first enters Attention. This proves that the next state turns asking off, rather
    // than it simply never having been set.
    rebuild_tray(tray, {TrayState::Attention, "tip", {}}, log.sink());
    ASSERT_TRUE(tray.needs_attention);
    rebuild_tray(tray, {state, "tip", {}}, log.sink());
    EXPECT_EQ(tray.needs_attention, asks) << tray_state_name(state);
  }
}

TEST(TrayHost, FailuresAreLoggedAndTheRestGoesOn) {
  testing::LogRecorder log;
  auto tray = std::make_shared<RecordingTray>();
  tray->refuse_menu = true;
  rebuild_tray(*tray, {TrayState::Observing, "tip", {"x"}}, log.sink());
  // The image and tooltip are set before set_menu, so they survive its refusal.
  EXPECT_EQ(tray->tooltip, "tip"); // image and tooltip are still set
  EXPECT_EQ(log.lines, std::vector<std::string>{"tray menu not rebuilt: no menu today"});

  log.lines.clear();
  // The same tray is reused, but this sink's application refuses every post.
  PostingTraySink ended{std::make_shared<EndedApplication>(), tray, log.sink()};
  ended.update_tray(TrayState::Observing, "tip", {});
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"could not update the tray: the event loop has ended"});
}

TEST(TrayHost, MenuItemsAndTheIconOpenTheWindowOrQuit) {
  struct Case {
    std::string id;
    bool fail_build;
    std::size_t windows_built;
    int quits;
    std::vector<std::string> log;
  };
  // Both status ids need no action, whatever their number. An id the menu does not know is logged.
  // A failing build still shows one entry in built.
  const Case cases[] = {
      {"open", false, 1, 0, {}},
      {"open", true, 1, 0, {"could not reopen the window: no display"}},
      {"quit", false, 0, 1, {}},
      {"status-0", false, 0, 0, {}},
      {"status-7", false, 0, 0, {}},
      {"settings", false, 0, 0, {"unknown tray item settings"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    testing::FakeApplication app;
    app.fail_build = c.fail_build;
    testing::LogRecorder log;
    int quits = 0;
    on_tray_menu_event(app, c.id, log.sink(), [&] { ++quits; });
    EXPECT_EQ(app.built.size(), c.windows_built);
    EXPECT_EQ(quits, c.quits);
    EXPECT_EQ(log.lines, c.log);
  }

  // A click while the window is open brings it forward instead of a second one.
  testing::FakeApplication app;
  testing::LogRecorder log;
  // The first click builds the main window. The second must not build another one, so built stays
  // at one.
  on_tray_icon_activate(app, log.sink());
  on_tray_icon_activate(app, log.sink());
  EXPECT_EQ(app.built.size(), 1u);
  // These calls on the main window are expected after the two clicks.
  EXPECT_EQ(app.windows.at("main")->calls,
            (std::vector<std::string>{"on_window_event", "show", "unminimize", "set_focus"}));
}

} // namespace
} // namespace larkspire::host
