/*
 * Tests DarkStyle against the GtkSettings of a real display. Following the dark scheme turns
 * gtk-application-prefer-dark-theme on; following the desktop scheme gives back the value the
 * desktop's settings.ini set, or false when it sets none; only a real change of value raises a
 * notice. Each Desktop writes or removes that file under the temporary XDG_CONFIG_HOME that main()
 * sets before gtk_init, then opens a display whose settings come from the file just written.
 */
#include "platform/linux/appearance/dark_style.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* prefer_dark = "gtk-application-prefer-dark-theme";

// GTK reads the desktop's settings.ini from XDG_CONFIG_HOME, which main()
// points at a folder of the test's own, each time it makes the settings of a
// display: every test opens a display of its own on the test's X server.
class Desktop {
public:
  explicit Desktop(std::optional<bool> prefers_dark) {
    const auto folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "gtk-3.0";
    std::filesystem::create_directories(folder);
    // Removed first so a file left by an earlier test cannot stand in for the case with no
    // setting.
    std::filesystem::remove(folder / "settings.ini");
    if (prefers_dark) {
      std::ofstream(folder / "settings.ini")
          << "[Settings]\n"
          << prefer_dark << "=" << (*prefers_dark ? "true" : "false") << "\n";
    }
    display_ = gdk_display_open(std::getenv("DISPLAY"));
    settings_ = display_ != nullptr
                    ? gtk_settings_get_for_screen(gdk_display_get_default_screen(display_))
                    : nullptr;
    if (settings_ != nullptr) {
      // The swapped connection passes &notified_ as the handler's first argument, so the lambda
      // counts notices of this one property into this object.
      g_signal_connect_swapped(settings_, "notify::gtk-application-prefer-dark-theme",
                               G_CALLBACK(+[](int* count) { ++*count; }), &notified_);
    }
  }
  ~Desktop() {
    // Disconnected before the display closes, since the handler writes into this object.
    if (settings_ != nullptr) g_signal_handlers_disconnect_by_data(settings_, &notified_);
    if (display_ != nullptr) gdk_display_close(display_);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  GtkSettings* settings() const { return settings_; }
  bool prefers_dark() const {
    gboolean value = FALSE;
    g_object_get(settings_, prefer_dark, &value, nullptr);
    return value != FALSE;
  }
  int notified() const { return notified_; }

private:
  GdkDisplay* display_ = nullptr;
  GtkSettings* settings_ = nullptr;
  int notified_ = 0;
};

TEST(DarkStyle, TheDarkStyleTurnsThePreferenceOnAndItsEndGivesTheDesktopsOwnValueBack) {
  // Run once with no settings file and once with an explicit false: both must start light and be
  // light again after a return to the desktop scheme.
  for (std::optional<bool> own : {std::optional<bool>{}, std::optional<bool>{false}}) {
    Desktop desktop(own);
    ASSERT_NE(desktop.settings(), nullptr);
    ASSERT_FALSE(desktop.prefers_dark());
    DarkStyle style(desktop.settings());
    style.follow(ColorScheme::dark);
    EXPECT_TRUE(desktop.prefers_dark());
    style.follow(ColorScheme::desktop);
    EXPECT_FALSE(desktop.prefers_dark());
    style.follow(ColorScheme::dark);
    EXPECT_TRUE(desktop.prefers_dark());
  }
}

TEST(DarkStyle, ADesktopThatPrefersDarkItselfKeepsItWhenThePortalHasNoPreference) {
  Desktop desktop(true);
  ASSERT_NE(desktop.settings(), nullptr);
  ASSERT_TRUE(desktop.prefers_dark());
  DarkStyle style(desktop.settings());
  style.follow(ColorScheme::desktop);
  EXPECT_TRUE(desktop.prefers_dark());
  style.follow(ColorScheme::dark);
  style.follow(ColorScheme::desktop);
  EXPECT_TRUE(desktop.prefers_dark()) << "forced to false over the desktop's own true";
}

// WebKit reads every setting again, and tells each page, at every notice.
TEST(DarkStyle, TheSettingIsToldOnlyOfAChangeNotOfEveryRepeat) {
  Desktop desktop(std::nullopt);
  ASSERT_NE(desktop.settings(), nullptr);
  DarkStyle style(desktop.settings());
  style.follow(ColorScheme::desktop);
  // The desktop value was already false, so following it changes nothing and raises no notice.
  EXPECT_EQ(desktop.notified(), 0);
  for (int i = 0; i < 3; ++i)
    style.follow(ColorScheme::dark);
  // Three requests for dark give one notice: only the first changes the value.
  EXPECT_EQ(desktop.notified(), 1);
  for (int i = 0; i < 3; ++i)
    style.follow(ColorScheme::desktop);
  EXPECT_EQ(desktop.notified(), 2);
}

} // namespace
} // namespace larkspire::platform::linux_backend

int main(int argc, char** argv) {
  // Before GLib reads it once for the process.
  char folder[] = "/tmp/larkspire-dark-style-XXXXXX";
  // mkdtemp fills in the XXXXXX in place; without a folder no test runs and main returns 1.
  if (mkdtemp(folder) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  unsetenv("GTK_THEME");
  gtk_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Deletes the folder with every settings.ini the tests wrote.
  std::filesystem::remove_all(folder);
  return result;
}
