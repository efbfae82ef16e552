#include "platform/linux/appearance/reduced_motion.hpp"

namespace larkspire::platform::linux_backend {

ReducedMotionFollower::ReducedMotionFollower(GtkSettings* desktop, WebKitSettings* settings)
    : desktop_(GTK_SETTINGS(g_object_ref(desktop))),
      settings_(WEBKIT_SETTINGS(g_object_ref(settings))), animations_(animations()) {
  // After every plain handler, WebKit's among them, whenever it connected.
  handler_ =
      g_signal_connect_after(desktop, "notify::gtk-enable-animations", G_CALLBACK(on_switch), this);
}

ReducedMotionFollower::~ReducedMotionFollower() {
  g_signal_handler_disconnect(desktop_.get(), handler_);
  if (pending_ != 0) g_source_remove(pending_);
}

bool ReducedMotionFollower::animations() const {
  gboolean enabled = TRUE;
  g_object_get(desktop_.get(), "gtk-enable-animations", &enabled, nullptr);
  return enabled != FALSE;
}

void ReducedMotionFollower::on_switch(GtkSettings*, GParamSpec*, gpointer data) {
  auto* self = static_cast<ReducedMotionFollower*>(data);
  const bool now = self->animations();
  if (now == self->animations_) return;
  self->animations_ = now;
  // WebKit sends the new value to its web processes from its own handler of
  // this notification; the rebuild is asked for from the main loop after it,
  // on the same connection, so the web process has the value by then. A
  // switch turned twice in one pass costs one rebuild.
  if (self->pending_ == 0) {
    self->pending_ =
        g_idle_add_full(G_PRIORITY_DEFAULT, &ReducedMotionFollower::restyle, self, nullptr);
  }
}

gboolean ReducedMotionFollower::restyle(gpointer data) {
  auto* self = static_cast<ReducedMotionFollower*>(data);
  self->pending_ = 0;
  // Every change of this setting has WebKit drop each page's style resolver,
  // which reads the style sheets' media queries again as it is rebuilt. It
  // decides only whether a text area shows a resize grip, and the page has
  // none; turned back at once, it ends as it was.
  WebKitSettings* settings = self->settings_.get();
  const gboolean resizable = webkit_settings_get_enable_resizable_text_areas(settings);
  webkit_settings_set_enable_resizable_text_areas(settings, !resizable);
  webkit_settings_set_enable_resizable_text_areas(settings, resizable);
  return G_SOURCE_REMOVE;
}

} // namespace larkspire::platform::linux_backend
