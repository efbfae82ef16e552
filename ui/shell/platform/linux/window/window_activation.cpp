#include "platform/linux/window/window_activation.hpp"

#include "platform/activation_token.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace larkspire::platform::linux_backend {
namespace {

constexpr const char* token_variable = "XDG_ACTIVATION_TOKEN";

ActivationTokenSlot& waiting_token() {
  static ActivationTokenSlot slot;
  return slot;
}

// GDK 3 presents a window on Wayland with the display's startup id when it
// has one: the focus request of a shown window and the map of a new one use
// it up. Without one, a focus request asks the compositor for a token of its
// own, with the serial of the window's last click (0 when it had none),
// which a compositor that prevents focus stealing refuses. On X11 the
// startup id means startup notification, which a Wayland token is not: it
// is dropped there.
void hand_waiting_token_to_display() {
  auto token = waiting_token().take();
  if (!token) return;
#ifdef GDK_WINDOWING_WAYLAND
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
    gdk_wayland_display_set_startup_notification_id(display, token->c_str());
  }
#endif
}

} // namespace

void offer_activation_token(std::string_view token) {
  waiting_token().offer(token);
}

void drop_activation_token() {
  (void)waiting_token().take();
}

void take_activation_token_from_environment() {
  const char* token = g_getenv(token_variable);
  if (token == nullptr) return;
  waiting_token().offer(token);
  g_unsetenv(token_variable);
}

void present_window(GtkWindow* window) {
  hand_waiting_token_to_display();
  gtk_window_present(window);
}

void show_new_window(GtkWidget* window) {
  hand_waiting_token_to_display();
  gtk_widget_show_all(window);
}

} // namespace larkspire::platform::linux_backend
