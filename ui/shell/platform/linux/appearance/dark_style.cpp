#include "platform/linux/appearance/dark_style.hpp"

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* prefer_dark_setting = "gtk-application-prefer-dark-theme";

} // namespace

DarkStyle::DarkStyle(GtkSettings* settings) : settings_(GTK_SETTINGS(g_object_ref(settings))) {}

void DarkStyle::follow(ColorScheme scheme) {
  const bool dark = scheme == ColorScheme::dark;
  if (dark == forced_) return;
  if (dark) {
    g_object_set(settings_.get(), prefer_dark_setting, TRUE, nullptr);
  } else {
    // Back to what the desktop's settings and theme say, also a true of
    // their own, and following them again when they change.
    gtk_settings_reset_property(settings_.get(), prefer_dark_setting);
  }
  forced_ = dark;
}

} // namespace larkspire::platform::linux_backend
