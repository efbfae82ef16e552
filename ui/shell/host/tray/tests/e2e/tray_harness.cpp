// A small program around the tray and notification backends, for the
// end-to-end tests: it builds the first tray as the program does, then obeys
// one command per line on standard input and reports events on standard
// output.
//
//   update STATE<TAB>TOOLTIP<TAB>LINE...   STATE is 0 to 3
//   notify TITLE<TAB>BODY                  prints "shown" or "refused: TEXT" once
//                                          the service has answered
//   quit
//
// Events: "ready", "activate", "item ID".

#include "host/tray/tray_icons.hpp"
#include "host/tray/tray_menu.hpp"
#include "host/watching/tray_texts.hpp"
#include "platform/notifier.hpp"
#include "platform/tray.hpp"

#include <cstdio>
#include <gtk/gtk.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace larkspire;

void say(const std::string& line) {
  std::cout << line << '\n';
  std::cout.flush();
}

std::vector<std::string> split_tabs(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const auto tab = text.find('\t', from);
    parts.push_back(text.substr(from, tab - from));
    if (tab == std::string::npos) return parts;
    from = tab + 1;
  }
}

struct Harness {
  std::unique_ptr<platform::Tray> tray;
  std::unique_ptr<platform::Notifier> notifier;
  GMainLoop* loop = nullptr;

  void obey(const std::string& line) {
    if (line == "quit") {
      g_main_loop_quit(loop);
    } else if (line.starts_with("update ")) {
      const auto parts = split_tabs(line.substr(7));
      if (parts.size() < 2) return;
      const auto state = static_cast<host::TrayState>(std::stoi(parts[0]) & 3);
      tray->set_images(host::tray_images(state));
      tray->set_needs_attention(state == host::TrayState::Attention);
      tray->set_tooltip(parts[1]);
      const std::vector<std::string> lines(parts.begin() + 2, parts.end());
      if (auto menu = tray->set_menu(host::tray_menu_items(lines)); !menu) {
        say("menu failed: " + menu.error());
      }
      say("updated");
    } else if (line.starts_with("notify ")) {
      const auto parts = split_tabs(line.substr(7));
      notifier->show(parts.at(0), parts.size() > 1 ? parts[1] : "",
                     [](const platform::Notifier::Outcome& shown) {
                       say(shown ? std::string{"shown"} : "refused: " + shown.error());
                     });
    }
  }
};

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto* harness = static_cast<Harness*>(data);
  gchar* raw = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr);
  if (status != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(harness->loop);
    return FALSE;
  }
  std::string line{raw, length};
  g_free(raw);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  harness->obey(line);
  return TRUE;
}

} // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Harness harness;
  harness.loop = g_main_loop_new(nullptr, FALSE);
  platform::TrayOptions options{
      .id = "larkspire",
      .title = "Larkspire",
      .images = host::tray_images(host::TrayState::Unreachable),
      .tooltip = std::string{host::starting_tooltip},
      .menu = host::tray_menu_items({std::string{host::starting_line}}),
  };
  auto tray = platform::create_tray(
      std::move(options),
      {.on_activate = [] { say("activate"); },
       .on_menu_item = [](std::string_view id) { say("item " + std::string{id}); }});
  if (!tray) {
    say("tray failed: " + tray.error());
    return 1;
  }
  harness.tray = std::move(*tray);
  // The blue tray image stands in for the application's icon: the same mark.
  harness.notifier = platform::make_desktop_notifier(
      "com.larkspire.desktop", "Larkspire", {48, host::tray_image(host::TrayState::Observing, 48)});
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &on_input, &harness);
  say("ready");
  g_main_loop_run(harness.loop);
  g_io_channel_unref(input);
  g_main_loop_unref(harness.loop);
  return 0;
}
