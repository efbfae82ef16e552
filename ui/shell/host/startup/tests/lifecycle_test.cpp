/*
 * Tests the start-up rules with a fake application. It covers the builder's plug-in order and
 * stored handlers, the run-event table for exit requests, and the order and failure handling of
 * setup_in_order.
 */
#include "host/startup/lifecycle.hpp"
#include "host/window/tests/app_fakes.hpp"

#include <gtest/gtest.h>

namespace larkspire::host {
namespace {

using testing::FakeApplication;

// The handler and set-up lambdas are placeholders; the test only checks that both were stored.
TEST(Lifecycle, PluginsRegisterInOrderBeforeTheHandlerAndSetUp) {
  auto builder = desktop_app_builder(
      [](platform::Application&, platform::CommandCall&) { return true; },
      [](platform::AppHandle) -> std::expected<void, std::string> { return {}; });
  const auto& config = builder.config();
  EXPECT_EQ(config.plugins, (std::vector<platform::Plugin>{platform::Plugin::notification,
                                                           platform::Plugin::dialog}));
  EXPECT_TRUE(config.command_handler);
  EXPECT_TRUE(config.setup);
}

TEST(Lifecycle, TheLastWindowGoneKeepsTheProcessOnlyWhileTheTrayIsShown) {
  // An exit request without a code is the last window gone: with a tray shown
  // the process lives on in it; with none it ends as "Quit" ends it.
  struct Case {
    platform::RunEvent::Kind kind;
    std::optional<int> code;
    bool tray_shown;
    // Whether on_run_event should have called prevent_exit.
    bool prevented;
    // The code the fake application recorded from app.exit, if any.
    std::optional<int> exit;
    std::string log;
  };
  // The expected line includes the prefix that log_line writes before the message.
  const std::string quits = "larkspire-desktop: no tray is shown, so closing the window quits\n";
  // Only an exit request without a code is intercepted. It exits with 0 only in the second row,
  // where no tray is shown. Rows with a code, even 0, or of another kind are left alone.
  const std::vector<Case> cases = {
      {platform::RunEvent::Kind::exit_requested, std::nullopt, true, true, std::nullopt, ""},
      {platform::RunEvent::Kind::exit_requested, std::nullopt, false, true, 0, quits},
      {platform::RunEvent::Kind::exit_requested, 0, true, false, std::nullopt, ""},
      {platform::RunEvent::Kind::exit_requested, 0, false, false, std::nullopt, ""},
      {platform::RunEvent::Kind::exit_requested, 3, false, false, std::nullopt, ""},
      {platform::RunEvent::Kind::exit, 0, false, false, std::nullopt, ""},
      {platform::RunEvent::Kind::ready, std::nullopt, false, false, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    FakeApplication app;
    platform::RunEvent event(c.kind, c.code);
    ::testing::internal::CaptureStderr();
    // Standard error is captured around the call so each row's log text can be compared.
    on_run_event(app, event, c.tray_shown);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(event.exit_prevented(), c.prevented);
    EXPECT_EQ(app.exit_code, c.exit);
  }
}

TEST(Lifecycle, SetUpOpensTheWindowBeforeTheTrayAndStopsAtTheFirstFailure) {
  auto app = std::make_shared<FakeApplication>();
  bool window_was_open = false;
  ::testing::internal::CaptureStderr();
  // The step records whether the main window already existed when it ran, then fails, so the test
  // can check that its text comes back unchanged.
  auto done = setup_in_order(app, [&](platform::AppHandle) -> std::expected<void, std::string> {
    window_was_open = app->windows.contains("main");
    return std::unexpected(std::string("the tray could not be built"));
  });
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(window_was_open);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "the tray could not be built");

  auto broken = std::make_shared<FakeApplication>();
  // The fake's window build fails with "no display". That text must come back as is, and the tray
  // step must never run.
  broken->fail_build = true;
  bool tray_started = false;
  auto failed =
      setup_in_order(broken, [&](platform::AppHandle) -> std::expected<void, std::string> {
        tray_started = true;
        return {};
      });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no display");
  EXPECT_FALSE(tray_started);
}

} // namespace
} // namespace larkspire::host
