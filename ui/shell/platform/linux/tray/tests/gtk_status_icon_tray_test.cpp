/*
 * Checks that the menu a GTK status icon tray builds is finalized, not just destroyed, both when
 * the tray is dropped and when set_menu replaces the menu. live_menus finds the new menu among the
 * toplevel windows, Finalized marks when GLib frees the object's data, and the main loop is
 * drained before the check so that releases GTK leaves for later have run.
 */
#include "platform/linux/tray/gtk_status_icon_tray.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <vector>

namespace larkspire::platform::linux_backend {
namespace {

// 1024 bytes of one fill value, exactly one 16 by 16 RGBA image.
const std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x80);
const TrayImage image{16, pixels};

// The first entry's text comes from line, so menus made with different lines differ and set_menu
// cannot skip them as equal.
std::vector<TrayMenuItem> menu_of(const char* line) {
  return {{false, "status-0", line, false},
          {true, "", "", false},
          {false, "open", "Open Larkspire", true},
          {false, "quit", "Quit", true}};
}

// The menus that exist now: each GtkMenu sits in a popup window of its own.
std::vector<GtkWidget*> live_menus() {
  std::vector<GtkWidget*> menus;
  // The list holds no references to the windows, so only the list itself is freed below.
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(at->data));
    if (child != nullptr && GTK_IS_MENU(child)) menus.push_back(child);
  }
  g_list_free(windows);
  return menus;
}

// Set when the object is finalized: GLib frees an object's data only then. A
// weak reference would not tell: gtk_widget_destroy already notifies those
// while a reference still holds the menu.
struct Finalized {
  static constexpr const char* key = "larkspire-test-finalized";
  bool done = false;
  void watch(GtkWidget* widget) {
    // The destroy notify writes into this struct, so the struct must outlive the object or be
    // stolen back first.
    g_object_set_data_full(G_OBJECT(widget), key, this,
                           [](gpointer data) { static_cast<Finalized*>(data)->done = true; });
  }
};

class StatusIconMenu : public ::testing::Test {
protected:
  // An ASSERT in SetUp skips the test body when GTK cannot open a display.
  void SetUp() override { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
};

TEST_F(StatusIconMenu, AMenuIsFinalizedWhenReplacedAndWhenTheIconGoes) {
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<Tray>&)> drop_menu;
  } cases[] = {
      {"the icon goes", [](std::unique_ptr<Tray>& tray) { tray.reset(); }},
      {"a new menu replaces it",
       [](std::unique_ptr<Tray>& tray) { ASSERT_TRUE(tray->set_menu(menu_of("Observing"))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = live_menus();
    auto made = create_status_icon_tray(
        {"larkspire", "Larkspire", {&image, 1}, false, "Larkspire — starting", menu_of("Start")},
        {});
    ASSERT_TRUE(made) << made.error();
    std::unique_ptr<Tray> tray = std::move(*made);
    auto menus = live_menus();
    // Only the menu this tray made is left, not menus kept from an earlier case or made elsewhere.
    std::erase_if(menus, [&](GtkWidget* m) { return std::ranges::count(before, m) != 0; });
    ASSERT_EQ(menus.size(), 1u);

    Finalized finalized;
    finalized.watch(menus[0]);
    c.drop_menu(tray);
    // Runs pending main loop work without blocking until none is left, so any release GTK defers
    // has happened before the check.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_TRUE(finalized.done) << "the menu is still alive";
    // Removes the data without its notify, so that a later finalization does not write into
    // finalized after it goes out of scope.
    if (!finalized.done) g_object_steal_data(G_OBJECT(menus[0]), Finalized::key);
  }
}

} // namespace
} // namespace larkspire::platform::linux_backend
