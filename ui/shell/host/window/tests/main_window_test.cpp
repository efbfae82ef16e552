/*
 * Checks the main window's options, open_main_window against the fakes, the close path and the
 * handling of page endings. Each case compares what log_line wrote to stderr and the fake window's
 * list of calls. The expected text shows that each log line reaches stderr with a
 * "larkspire-desktop: " prefix and a newline.
 */
#include "app_fakes.hpp"
#include "host/window/bridge_script.hpp"
#include "host/window/main_window.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace larkspire::host {
namespace {

using testing::FakeApplication;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Written once for each window actually built, never when an existing window is brought forward.
constexpr const char* creation_line =
    "larkspire-desktop: window main created with the bridge as an initialization script\n";

TEST(MainWindow, TheWindowHasItsFixedAttributesAndTheBridge) {
  auto options = main_window_options();
  EXPECT_EQ(options.label, "main");
  EXPECT_EQ(options.title, "Larkspire");
  EXPECT_EQ(options.width, 1000);
  EXPECT_EQ(options.height, 760);
  EXPECT_EQ(options.min_width, 480);
  EXPECT_EQ(options.min_height, 400);
  EXPECT_EQ(options.page, "index.html");
  ASSERT_FALSE(options.initialization_scripts.empty());
  // The bridge must be the first initialization script; a test script, if any, only follows it.
  EXPECT_EQ(options.initialization_scripts.front(), bridge_script);
}

TEST(MainWindow, TheEmbeddedBridgeIsTheScriptFileByteForByte) {
  // The build supplies LARKSPIRE_BRIDGE_SCRIPT_FILE as a path, so the embedded view is compared
  // with the file on disk byte for byte.
  std::ifstream file(LARKSPIRE_BRIDGE_SCRIPT_FILE, std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_EQ(bridge_script, text.str());
}

TEST(MainWindow, OpeningBuildsOnceAndThenBringsTheWindowForward) {
  FakeApplication app;
  CaptureStderr();
  ASSERT_TRUE(open_main_window(app));
  EXPECT_EQ(GetCapturedStderr(), creation_line);
  ASSERT_EQ(app.built.size(), 1u);
  auto window = app.windows.at("main");
  // A fresh window has only had its handler attached; building does not show or focus it.
  EXPECT_EQ(window->calls, std::vector<std::string>{"on_window_event"});

  CaptureStderr();
  // The second open finds the window, so nothing is built or logged, and show, unminimize and
  // set_focus run in that order.
  ASSERT_TRUE(open_main_window(app));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(app.built.size(), 1u);
  EXPECT_EQ(window->calls,
            (std::vector<std::string>{"on_window_event", "show", "unminimize", "set_focus"}));
}

TEST(MainWindow, FailuresOfAnExistingWindowAreDroppedAndEachStepIsTried) {
  FakeApplication app;
  ASSERT_TRUE(open_main_window(app));
  auto window = app.windows.at("main");
  // Every step now fails, yet open still succeeds and all three steps appear in the calls.
  window->fail_everything = true;
  window->calls.clear();
  CaptureStderr();
  EXPECT_TRUE(open_main_window(app));
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(window->calls, (std::vector<std::string>{"show", "unminimize", "set_focus"}));
}

TEST(MainWindow, AFailedBuildReturnsItsErrorAndLogsNothing) {
  FakeApplication app;
  app.fail_build = true;
  CaptureStderr();
  auto opened = open_main_window(app);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_FALSE(opened);
  // The build error comes back word for word and nothing reaches stderr.
  EXPECT_EQ(opened.error(), "no display");
}

TEST(MainWindow, ANewWindowAfterACloseWritesTheCreationLineAgain) {
  FakeApplication app;
  CaptureStderr();
  ASSERT_TRUE(open_main_window(app));
  // Clearing the map is how a test closes the window, so the next open builds again and logs
  // again.
  app.windows.clear(); // closed
  ASSERT_TRUE(open_main_window(app));
  EXPECT_EQ(GetCapturedStderr(), std::string(creation_line) + creation_line);
  EXPECT_EQ(app.built.size(), 2u);
}

TEST(MainWindow, ACloseRequestIsPreventedAndDestroysTheWindow) {
  testing::FakeWindow window("main");
  platform::WindowEvent close(platform::WindowEvent::Kind::close_requested);
  CaptureStderr();
  on_main_window_event(window, close);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_TRUE(close.close_prevented());
  // Destroy is the only call on the window, and the request is marked prevented.
  EXPECT_EQ(window.calls, std::vector<std::string>{"destroy"});

  platform::WindowEvent other(platform::WindowEvent::Kind::focus_changed);
  on_main_window_event(window, other);
  // A focus change is ignored, so the call count stays at one.
  EXPECT_EQ(window.calls.size(), 1u);
}

TEST(MainWindow, AFailedDestroyIsLoggedAndTheCloseStaysPrevented) {
  testing::FakeWindow window("main");
  window.fail_everything = true;
  platform::WindowEvent close(platform::WindowEvent::Kind::close_requested);
  CaptureStderr();
  on_main_window_event(window, close);
  EXPECT_EQ(GetCapturedStderr(),
            "larkspire-desktop: could not close to tray: the display went away\n");
  // The close stays prevented even though destroy failed; the failure is only logged.
  EXPECT_TRUE(close.close_prevented());
}

TEST(MainWindow, APageThatEndsIsLoggedWithItsReasonAndLoadedAgain) {
  const std::vector<std::pair<platform::PageEnd, std::string>> cases{
      {platform::PageEnd::crashed, "crashed"},
      {platform::PageEnd::over_memory_limit, "went over its memory limit"},
      {platform::PageEnd::ended, "ended"},
  };
  // Each reason gets a fresh window and PageRestarts, so each case is a single first ending that
  // is allowed.
  for (const auto& [reason, text] : cases) {
    testing::FakeWindow window("main");
    PageRestarts restarts;
    CaptureStderr();
    on_page_ended(window, reason, restarts, std::chrono::seconds{5});
    EXPECT_EQ(GetCapturedStderr(),
              "larkspire-desktop: the page's web process " + text + "; loading the page again\n");
    EXPECT_EQ(window.calls, std::vector<std::string>{"reload"}) << text;
  }
}

TEST(MainWindow, APageThatKeepsEndingClosesTheWindowAsACloseRequestDoes) {
  testing::FakeWindow window("main");
  PageRestarts restarts;
  CaptureStderr();
  // Endings at 0, 1, 2 and 3 s fall within one minute: counts 1 to 3 reload, and count 4 is over
  // most = 3, so the window is destroyed.
  for (int second = 0; second < 4; ++second) {
    on_page_ended(window, platform::PageEnd::crashed, restarts, std::chrono::seconds{second});
  }
  const std::string again =
      "larkspire-desktop: the page's web process crashed; loading the page again\n";
  EXPECT_EQ(GetCapturedStderr(), again + again + again +
                                     "larkspire-desktop: the page's web process crashed; it ended "
                                     "more than 3 times in a minute, so the window closes\n");
  EXPECT_EQ(window.calls, (std::vector<std::string>{"reload", "reload", "reload", "destroy"}));

  // A window that cannot be closed says so, as a close request does.
  testing::FakeWindow stuck("main");
  // Three endings go into the counter directly, so the next ending is refused without any reload
  // on `stuck`.
  PageRestarts spent;
  for (int second = 0; second < 3; ++second) {
    (void)spent.allow(std::chrono::seconds{second});
  }
  stuck.fail_everything = true;
  CaptureStderr();
  // The refusal line comes first, then the line for the failed destroy.
  on_page_ended(stuck, platform::PageEnd::crashed, spent, std::chrono::seconds{3});
  EXPECT_EQ(GetCapturedStderr(),
            "larkspire-desktop: the page's web process crashed; it ended more than 3 times in a "
            "minute, so the window closes\n"
            "larkspire-desktop: could not close to tray: the display went away\n");
}

TEST(MainWindow, APageThatCannotBeLoadedAgainIsLogged) {
  testing::FakeWindow window("main");
  window.fail_everything = true;
  PageRestarts restarts;
  CaptureStderr();
  // The first ending is allowed, so the reload line is written before the reload fails.
  on_page_ended(window, platform::PageEnd::crashed, restarts, std::chrono::seconds{0});
  EXPECT_EQ(GetCapturedStderr(),
            "larkspire-desktop: the page's web process crashed; loading the page again\n"
            "larkspire-desktop: could not load the page again: the display went away\n");
}

// The opened window's handler: its close requests and its page's endings,
// counted for that window alone.
TEST(MainWindow, TheOpenedWindowLoadsItsEndedPageAgainAndClosesOnRequest) {
  FakeApplication app;
  ASSERT_TRUE(open_main_window(app));
  auto window = app.windows.at("main");
  ASSERT_TRUE(window->handler);
  window->calls.clear();
  CaptureStderr();
  // Four endings through the one handler close the window after three reloads, which shows the
  // handler keeps one count across calls.
  for (int ending = 0; ending < 4; ++ending) {
    platform::WindowEvent ended(platform::PageEnd::crashed);
    window->handler(*window, ended);
  }
  (void)GetCapturedStderr();
  EXPECT_EQ(window->calls, (std::vector<std::string>{"reload", "reload", "reload", "destroy"}));

  // A new window counts afresh.
  app.windows.clear();
  ASSERT_TRUE(open_main_window(app));
  auto fresh = app.windows.at("main");
  fresh->calls.clear();
  CaptureStderr();
  platform::WindowEvent ended(platform::PageEnd::over_memory_limit);
  // The fresh window's first ending reloads instead of closing, so its count starts at zero
  // despite the four earlier endings.
  fresh->handler(*fresh, ended);
  platform::WindowEvent close(platform::WindowEvent::Kind::close_requested);
  fresh->handler(*fresh, close);
  (void)GetCapturedStderr();
  // A close request through the handler is prevented and turns into destroy.
  EXPECT_TRUE(close.close_prevented());
  EXPECT_EQ(fresh->calls, (std::vector<std::string>{"reload", "destroy"}));
}

} // namespace
} // namespace larkspire::host
