/*
 * Tests ReducedMotionFollower, which watches GTK's gtk-enable-animations and, from a later pass of
 * the main loop, turns the WebKit setting enable-resizable-text-areas over and back so that style
 * is rebuilt. The fixture records every value that setting is notified with, so each test reads a
 * rebuild as a pair of opposite values and checks that the setting ends as it began.
 */
#include "platform/linux/appearance/reduced_motion.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace larkspire::platform::linux_backend {
namespace {

// The desktop's switch set as an application sets it, and the web settings'
// text-area setting as the web processes are sent it: every value it takes.
class Switch : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    desktop = gtk_settings_get_default();
    ASSERT_NE(desktop, nullptr);
    // The default settings outlive each test, so animations are put back on before the follower is
    // made.
    g_object_set(desktop, "gtk-enable-animations", TRUE, nullptr);
    settings.reset(webkit_settings_new());
    g_signal_connect(settings.get(), "notify::enable-resizable-text-areas",
                     G_CALLBACK(+[](WebKitSettings* from, GParamSpec*, gpointer into) {
                       static_cast<std::vector<bool>*>(into)->push_back(
                           webkit_settings_get_enable_resizable_text_areas(from) != FALSE);
                     }),
                     &sent);
  }

  void animations(gboolean enabled) {
    g_object_set(desktop, "gtk-enable-animations", enabled, nullptr);
  }

  // Runs every ready source without blocking, which lets the follower's queued rebuild happen.
  static void settle() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  GtkSettings* desktop = nullptr;
  GObjectPtr<WebKitSettings> settings;
  std::vector<bool> sent;
};

TEST_F(Switch, EachTurnOfTheSwitchRebuildsStyleOnceAndLeavesTheSettingAsItWas) {
  ReducedMotionFollower follower(desktop, settings.get());
  animations(FALSE);
  EXPECT_TRUE(sent.empty()) << "the rebuild waits for the main loop, after WebKit's own handler";
  settle();
  EXPECT_EQ(sent, (std::vector<bool>{false, true}));

  sent.clear();
  animations(TRUE);
  settle();
  EXPECT_EQ(sent, (std::vector<bool>{false, true}));
  EXPECT_TRUE(webkit_settings_get_enable_resizable_text_areas(settings.get()));
}

TEST_F(Switch, ASettingTheEmbedderTurnedOffStaysOff) {
  webkit_settings_set_enable_resizable_text_areas(settings.get(), FALSE);
  // Drops the notice of the embedder's own change, so only the follower's pair is left.
  sent.clear();
  ReducedMotionFollower follower(desktop, settings.get());
  animations(FALSE);
  settle();
  EXPECT_EQ(sent, (std::vector<bool>{true, false}));
}

TEST_F(Switch, NoRebuildWithoutAChangeAndOneForTwoTurnsInOnePass) {
  ReducedMotionFollower follower(desktop, settings.get());
  animations(TRUE); // as it was
  // A notice without a change of value must not queue a rebuild.
  g_object_notify(G_OBJECT(desktop), "gtk-enable-animations");
  settle();
  EXPECT_TRUE(sent.empty());

  animations(FALSE);
  // Off and back on before the loop runs still gives a single pair.
  animations(TRUE);
  settle();
  EXPECT_EQ(sent, (std::vector<bool>{false, true}));
}

TEST_F(Switch, AFollowerGoneBeforeItsRebuildLeavesNothingBehind) {
  auto follower = std::make_unique<ReducedMotionFollower>(desktop, settings.get());
  animations(FALSE);
  // Destroyed with its rebuild still queued: neither that rebuild nor later turns reach the
  // setting.
  follower.reset();
  settle();
  animations(TRUE);
  settle();
  EXPECT_TRUE(sent.empty());
}

} // namespace
} // namespace larkspire::platform::linux_backend
