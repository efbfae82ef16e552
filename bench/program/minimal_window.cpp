// The floor the program is measured against: one GTK window holding one web
// view that loads about:blank, with the program's software rendering, and
// "loaded" on standard output once the load has finished. Built and run only
// by scripts/bench-program, which also has it load another address (the
// page's built files) and turn on the web-process sandbox, to tell where a
// difference from the program comes from.
//
//   minimal-window [--sandbox] [URI]
#include <cstdio>
#include <gtk/gtk.h>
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
  const char* uri = "about:blank";
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--sandbox") {
      sandbox = true;
    } else {
      uri = argv[i];
    }
  }
  if (sandbox) webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Minimal");
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 760);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The page's built files load from file:// with their module script.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  GtkWidget* view = webkit_web_view_new_with_settings(settings);
  g_object_unref(settings);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
