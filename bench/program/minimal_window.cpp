// The floor the program is measured against: one GTK window holding one web
// view that loads about:blank, with the program's software rendering, and
// "loaded" on standard output once the load has finished. Built and run only
// by scripts/bench-program, which also has it load another address (the
// page's built files) and turn on the web-process sandbox, to tell where a
// difference from the program comes from, and show the page as the program
// does (a script run at the start of each document standing in for the
// bridge, and the animation frame rate the page sets for its breathing
// marks), to tell what GTK and WebKit alone cost on a display.
//
//   minimal-window [--sandbox] [--script FILE] [--animation-frame-rate] [URI]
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
  std::string script;
  const char* uri = "about:blank";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--sandbox") {
      sandbox = true;
    } else if (arg == "--animation-frame-rate") {
      frame_rate = true;
    } else if (arg == "--script" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  if (frame_rate) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
      WebKitFeature* feature = webkit_feature_list_get(features, i);
      if (std::string_view(webkit_feature_get_identifier(feature)) ==
          "WebAnimationsCustomFrameRate") {
        webkit_settings_set_feature_enabled(settings, feature, TRUE);
      }
    }
    webkit_feature_list_unref(features);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (!script.empty()) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings,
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
