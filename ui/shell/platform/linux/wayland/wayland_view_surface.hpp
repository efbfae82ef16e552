#pragma once
// On a Wayland display, a widget (the web view) drawn into a subsurface of
// its own, with buffers of its own taken in turn.
//
// GTK 3 draws a whole window into one buffer at a time. A compositor that
// holds the buffer it shows until the next one replaces it (wlroots with
// software rendering: sway and the like) leaves GTK no free buffer, so at
// every small change of the page GTK makes a new window-sized buffer, copies
// the last frame into it and sends the window's geometry again. Here the web
// view's changes never reach the window: they are taken from it as they are
// asked for, drawn into the subsurface's free buffer (only the change, and
// what that buffer missed), and committed alone. The window itself is drawn
// only when it changes, as before. Input passes through the subsurface to the
// window, so the web view keeps its place in the window for events, focus and
// accessibility.

#include "platform/linux/glib_handles.hpp"
#include "platform/linux/wayland/buffer_ring.hpp"

#include <gtk/gtk.h>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace larkspire::platform::linux_backend {

class WaylandViewSurface {
public:
  // Follows `view` from now on; nothing (and the widget drawn as GTK draws
  // it) where the display is not Wayland or lacks what a subsurface needs.
  static std::unique_ptr<WaylandViewSurface> follow(GtkWidget* view);
  ~WaylandViewSurface();
  WaylandViewSurface(const WaylandViewSurface&) = delete;
  WaylandViewSurface& operator=(const WaylandViewSurface&) = delete;

private:
  struct Buffer;
  WaylandViewSurface(GtkWidget* view, wl_compositor* compositor, wl_subcompositor* subcompositor,
                     wl_shm* shm);

  void start_taking_changes();
  void stop_taking_changes();
  void show();
  void hide();
  void resized();
  // Takes the change from the window and asks for a frame.
  void take(cairo_region_t* region);
  void ask_for_frame();
  void draw();
  bool make_buffer(std::size_t index);

  static void on_realize(GtkWidget*, gpointer self);
  static void on_unrealize(GtkWidget*, gpointer self);
  static void on_map(GtkWidget*, gpointer self);
  static void on_unmap(GtkWidget*, gpointer self);
  static void on_size_allocate(GtkWidget*, GdkRectangle*, gpointer self);
  static void on_scale(GObject*, GParamSpec*, gpointer self);
  static void on_paint(GdkFrameClock*, gpointer self);
  static void on_invalidate(GdkWindow* window, cairo_region_t* region);
  static void on_release(void* self, wl_buffer* buffer);
  static void on_frame_done(void* self, wl_callback* callback, uint32_t time);

  GtkWidget* view_;
  wl_compositor* compositor_;
  wl_subcompositor* subcompositor_;
  wl_shm* shm_;
  // The window whose changes are taken, while they are.
  GdkWindow* taken_from_ = nullptr;
  GObjectPtr<GdkFrameClock> clock_;
  gulong paint_handler_ = 0;
  // While the view is shown.
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  wl_callback* frame_ = nullptr;
  int x_ = -1;
  int y_ = -1;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  BufferRing ring_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // What changed and is not yet drawn.
  Region pending_;
};

} // namespace larkspire::platform::linux_backend
