#pragma once
// The desktop's dark style carried into GTK's settings: WebKit gives the page
// a dark colour-scheme preference, and GTK the window the dark variant of its
// theme, while `gtk-application-prefer-dark-theme` is true. The desktop's
// own value comes back once the dark style is no longer asked for.

#include "platform/linux/appearance/portal_color_scheme.hpp"
#include "platform/linux/glib_handles.hpp"

#include <gtk/gtk.h>

namespace larkspire::platform::linux_backend {

class DarkStyle {
public:
  explicit DarkStyle(GtkSettings* settings);

  // Main thread. Changes the setting only when the scheme changes what it
  // should be.
  void follow(ColorScheme scheme);

private:
  GObjectPtr<GtkSettings> settings_;
  // The setting holds our value, not the desktop's.
  bool forced_ = false;
};

} // namespace larkspire::platform::linux_backend
