/*
 * Tests how status lines become menu items and how a chosen menu id maps to an action. Lines
 * become disabled "status-N" items, followed by a separator, "open" and "quit". Only exact ids or
 * the "status-" prefix are recognised.
 */
#include "host/tray/tray_menu.hpp"
#include "host/watching/tray_texts.hpp"

#include <gtest/gtest.h>

namespace larkspire::host {
namespace {

using platform::TrayMenuItem;

TEST(TrayMenu, StatusLinesBecomeDisabledNumberedItemsAboveTheCommands) {
  // Ids are numbered from 0 in line order. The separator has an empty id and text, and is enabled.
  const auto items = tray_menu_items({"one", "two", "three"});
  const std::vector<TrayMenuItem> expected{
      {.separator = false, .id = "status-0", .text = "one", .enabled = false},
      {.separator = false, .id = "status-1", .text = "two", .enabled = false},
      {.separator = false, .id = "status-2", .text = "three", .enabled = false},
      {.separator = true, .id = "", .text = "", .enabled = true},
      {.separator = false, .id = "open", .text = "Open Larkspire", .enabled = true},
      {.separator = false, .id = "quit", .text = "Quit", .enabled = true},
  };
  EXPECT_EQ(items, expected);
}

// Four items: the single status line, the separator, "open" and "quit".
TEST(TrayMenu, FirstMenuHasTheStartingLineOnly) {
  const auto items = tray_menu_items({std::string{starting_line}});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].id, "status-0");
  EXPECT_EQ(items[0].text, "Starting — nothing read yet");
  EXPECT_FALSE(items[0].enabled);
  EXPECT_TRUE(items[1].separator);
}

TEST(TrayMenu, ChosenIdsMapToActions) {
  // Any id that starts with "status-" is ignored, even with no digits. Every other id must match
  // exactly, so a case change or a trailing space makes it unknown.
  const std::pair<std::string_view, TrayMenuAction> cases[] = {
      {"open", TrayMenuAction::open_window},   {"quit", TrayMenuAction::quit},
      {"status-0", TrayMenuAction::none},      {"status-12", TrayMenuAction::none},
      {"status-", TrayMenuAction::none},       {"status", TrayMenuAction::unknown_item},
      {"Quit", TrayMenuAction::unknown_item},  {"", TrayMenuAction::unknown_item},
      {"open ", TrayMenuAction::unknown_item},
  };
  for (const auto& [id, action] : cases)
    EXPECT_EQ(tray_menu_action(id), action) << id;
}

} // namespace
} // namespace larkspire::host
