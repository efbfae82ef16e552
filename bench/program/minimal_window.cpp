// The floor the program is measured against: one GTK window holding one web
// view that loads about:blank, with the program's software rendering, and
// "loaded" on standard output once the load has finished. Built and run only
// by scripts/bench-program, which also has it load another address (the
// page's built files) and turn on the web-process sandbox, to tell where a
// difference from the program comes from, and show the page as the program
// does (a script run at the start of each document standing in for the
// bridge, and the animation frame rate the page sets for its breathing
// marks), to tell what GTK and WebKit alone cost on a display. With
// --program-web-settings its web view runs with the program's own web
// settings (its web features, JavaScriptCore's options and the memory limits
// of its web processes), and --console writes the page's console lines to
// standard output.
//
//   minimal-window [--sandbox] [--script FILE] [--animation-frame-rate]
//                  [--program-web-settings] [--console] [URI]
#include "platform/linux/window/engine_options.hpp"
#include "platform/linux/window/memory_pressure.hpp"
#include "platform/linux/window/web_features.hpp"

#include <cstdio>
#include <fstream>
#include <gtk/gtk.h>
#include <iterator>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace {

void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer /*data*/) {
  if (event == WEBKIT_LOAD_FINISHED) {
    std::puts("loaded");
    std::fflush(stdout);
  }
}

} // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool sandbox = false;
  bool frame_rate = false;
  bool program_web_settings = false;
  bool console = false;
  std::string script;
  const char* uri = "about:blank";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--sandbox") {
      sandbox = true;
    } else if (arg == "--animation-frame-rate") {
      frame_rate = true;
    } else if (arg == "--program-web-settings") {
      program_web_settings = true;
    } else if (arg == "--console") {
      console = true;
    } else if (arg == "--script" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      uri = argv[i];
    }
  }
  namespace program = larkspire::platform::linux_backend;
  program::GObjectPtr<WebKitWebContext> own_context;
  WebKitWebContext* context = webkit_web_context_get_default();
  if (program_web_settings) {
    program::set_engine_options(program::web_process_engine_options);
    own_context = program::new_web_context(program::web_process_memory_limits);
    context = own_context.get();
  }
  if (sandbox) webkit_web_context_set_sandbox_enabled(context, TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Minimal");
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 760);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The page's built files load from file:// with their module script.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, console ? TRUE : FALSE);
  if (program_web_settings) {
    program::apply_web_features(settings, program::program_web_features);
  } else if (frame_rate) {
    program::set_web_feature(settings, program::animation_frame_rate_feature, true);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (!script.empty()) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                              "user-content-manager", content, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
