#pragma once
// The desktop's animation switch turned while the program runs (GNOME's
// enable-animations, the X settings' Gtk/EnableAnimations; GTK's
// gtk-enable-animations either way). WebKit hands the new value to its web
// processes, so prefers-reduced-motion answers anew, but it has the pages'
// style sheets evaluate their media queries again only after a theme or font
// change: the page's reduced-motion rules would keep their first answer until
// a restart. This has WebKit rebuild the pages' style once it has sent the
// new value, without changing anything the page shows.

#include "platform/linux/glib_handles.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {

class ReducedMotionFollower final {
public:
  // For the web views that use `settings`, following `desktop` (GTK's
  // settings of the default screen).
  ReducedMotionFollower(GtkSettings* desktop, WebKitSettings* settings);
  ~ReducedMotionFollower();
  ReducedMotionFollower(const ReducedMotionFollower&) = delete;
  ReducedMotionFollower& operator=(const ReducedMotionFollower&) = delete;

private:
  static void on_switch(GtkSettings*, GParamSpec*, gpointer data);
  static gboolean restyle(gpointer data);
  bool animations() const;

  GObjectPtr<GtkSettings> desktop_;
  GObjectPtr<WebKitSettings> settings_;
  // The switch as last seen: GTK may notify without a change.
  bool animations_;
  gulong handler_ = 0;
  guint pending_ = 0;
};

} // namespace larkspire::platform::linux_backend
