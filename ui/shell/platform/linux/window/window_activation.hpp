#pragma once
// Bringing a window to the front with the activation token that came with
// the request for it. On Wayland a window may take the focus only with a
// token the compositor handed out for a real input event, and the request
// comes from elsewhere (a tray host's click, a launcher): its token waits
// here until the window is presented. One slot for the process, as GDK
// keeps its startup id for the one display. Main thread only.

#include <gtk/gtk.h>
#include <string_view>

namespace larkspire::platform::linux_backend {

// The token of the request being handled, in place of any earlier one.
void offer_activation_token(std::string_view token);
// A token is good for the one request it came with: what that request left
// unused goes.
void drop_activation_token();
// Moves a launcher's XDG_ACTIVATION_TOKEN out of the environment, for the
// first window: neither WebKit's processes nor later windows get it. Call
// before the main loop runs, while no other thread reads the environment.
// (GTK itself takes DESKTOP_STARTUP_ID the same way.)
void take_activation_token_from_environment();

// gtk_window_present, with the waiting token on Wayland.
void present_window(GtkWindow* window);
// gtk_widget_show_all of a new window, with the waiting token on Wayland.
void show_new_window(GtkWidget* window);

} // namespace larkspire::platform::linux_backend
