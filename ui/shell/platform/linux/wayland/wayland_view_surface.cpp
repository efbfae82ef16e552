/*
 * Draws one GTK widget into a Wayland subsurface of its toplevel, using shared-memory buffers
 * handed out by BufferRing. follow binds the subcompositor and shm globals, and the object then
 * tracks the widget's signals. On realize it installs an invalidate handler that moves each change
 * into pending_ instead of the window. Map creates the surface, and size or scale changes move it
 * and drop the buffers. Each change asks the frame clock for a paint phase, where draw renders the
 * pending area into a free buffer and commits it. Frame callbacks and buffer releases ask again
 * while changes wait, so one frame at most is in flight.
 */
#include "platform/linux/wayland/wayland_view_surface.hpp"

#include <cstring>
#include <gdk/gdkwayland.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace larkspire::platform::linux_backend {
namespace {

// A compositor may hold one buffer while another is drawn; a third covers
// one that holds two.
constexpr std::size_t most_buffers = 3;

// The invalidate handler receives only the window and region, so the window carries a pointer back
// to this object under this quark.
GQuark surface_quark() {
  static const GQuark quark = g_quark_from_static_string("larkspire-view-surface");
  return quark;
}

struct Globals {
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  // Binds version 1, and only the first announcement of each interface; every other global is
  // ignored.
  if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !globals->subcompositor) {
    globals->subcompositor = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !globals->shm) {
    globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registry_listener{on_global, on_global_remove};

// Binds what GDK does not hand out, on a queue of our own so that none of
// GDK's events are dispatched here; the objects then move to the default
// queue, which GDK's event source dispatches on the main thread.
Globals bind_globals(wl_display* display) {
  Globals globals;
  wl_event_queue* queue = wl_display_create_queue(display);
  // The wrapper carries the private queue, so the registry created through it, and its events, are
  // dispatched there rather than on GDK's queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &registry_listener, &globals);
  // One roundtrip on the private queue delivers each global announced so far to on_global.
  wl_display_roundtrip_queue(display, queue);
  for (auto* proxy : {reinterpret_cast<wl_proxy*>(globals.subcompositor),
                      reinterpret_cast<wl_proxy*>(globals.shm)}) {
    // A null queue puts the bound object back on the display's default queue.
    if (proxy != nullptr) wl_proxy_set_queue(proxy, nullptr);
  }
  // The bound objects outlive the registry that announced them.
  wl_registry_destroy(registry);
  wl_event_queue_destroy(queue);
  return globals;
}

// Adds every rectangle of the area to one path and clips to it, so later drawing touches only
// those pixels.
void clip_to(cairo_t* cr, const Region& area) {
  for (const auto& r : area.rectangles())
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
}

} // namespace

// One shared-memory buffer with its cairo surface over the same pixels.
struct WaylandViewSurface::Buffer {
  wl_buffer* buffer = nullptr;
  // mmap's failure value marks no mapping, so the destructor unmaps only a mapping that succeeded.
  void* pixels = MAP_FAILED;
  std::size_t bytes = 0;
  cairo_surface_t* image = nullptr;

  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  // The compositor keeps what it shows: its mapping of the pixels is its own.
  ~Buffer() {
    if (image != nullptr) cairo_surface_destroy(image);
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != MAP_FAILED) munmap(pixels, bytes);
  }
};

std::unique_ptr<WaylandViewSurface> WaylandViewSurface::follow(GtkWidget* view) {
  GdkDisplay* display = gtk_widget_get_display(view);
  if (!GDK_IS_WAYLAND_DISPLAY(display)) return nullptr;
  wl_compositor* compositor = gdk_wayland_display_get_wl_compositor(display);
  Globals globals = bind_globals(gdk_wayland_display_get_wl_display(display));
  // Whatever was bound before the failure is destroyed; the compositor belongs to GDK and is left
  // alone.
  if (compositor == nullptr || globals.subcompositor == nullptr || globals.shm == nullptr) {
    if (globals.subcompositor != nullptr) wl_subcompositor_destroy(globals.subcompositor);
    if (globals.shm != nullptr) wl_shm_destroy(globals.shm);
    return nullptr;
  }
  return std::unique_ptr<WaylandViewSurface>(
      new WaylandViewSurface(view, compositor, globals.subcompositor, globals.shm));
}

WaylandViewSurface::WaylandViewSurface(GtkWidget* view, wl_compositor* compositor,
                                       wl_subcompositor* subcompositor, wl_shm* shm)
    : view_(view), compositor_(compositor), subcompositor_(subcompositor), shm_(shm),
      ring_(most_buffers) {
  // When the widget is finalized GLib sets view_ to null, which show and the destructor check.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  // Connected after so the widget's own handler has run first and its GdkWindow exists.
  g_signal_connect_after(view_, "realize", G_CALLBACK(on_realize), this);
  g_signal_connect(view_, "unrealize", G_CALLBACK(on_unrealize), this);
  g_signal_connect_after(view_, "map", G_CALLBACK(on_map), this);
  g_signal_connect(view_, "unmap", G_CALLBACK(on_unmap), this);
  g_signal_connect_after(view_, "size-allocate", G_CALLBACK(on_size_allocate), this);
  g_signal_connect(view_, "notify::scale-factor", G_CALLBACK(on_scale), this);
  // A widget that is already realized or mapped gets now what those signals would have done.
  if (gtk_widget_get_realized(view_)) start_taking_changes();
  if (gtk_widget_get_mapped(view_)) show();
}

WaylandViewSurface::~WaylandViewSurface() {
  // Surface and buffers go first, then the invalidate handler; a view_ cleared by finalisation
  // needs no disconnect.
  hide();
  stop_taking_changes();
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  wl_subcompositor_destroy(subcompositor_);
  wl_shm_destroy(shm_);
}

void WaylandViewSurface::start_taking_changes() {
  GdkWindow* window = gtk_widget_get_window(view_);
  // Re-realizing gives a new window, which replaces the old one here; the same window is not taken
  // twice.
  if (window == nullptr || window == taken_from_) return;
  stop_taking_changes();
  taken_from_ = window;
  g_object_set_qdata(G_OBJECT(window), surface_quark(), this);
  gdk_window_set_invalidate_handler(window, on_invalidate);
}

void WaylandViewSurface::stop_taking_changes() {
  if (taken_from_ == nullptr) return;
  // With handler and qdata both cleared, later changes go to the window as GTK draws them.
  gdk_window_set_invalidate_handler(taken_from_, nullptr);
  g_object_set_qdata(G_OBJECT(taken_from_), surface_quark(), nullptr);
  taken_from_ = nullptr;
}

void WaylandViewSurface::show() {
  if (surface_ != nullptr || view_ == nullptr) return;
  GdkWindow* toplevel = gtk_widget_get_window(gtk_widget_get_toplevel(view_));
  wl_surface* parent = toplevel != nullptr ? gdk_wayland_window_get_wl_surface(toplevel) : nullptr;
  // Without the toplevel's surface nothing is shown, and take then leaves changes to the window.
  if (parent == nullptr) return;
  surface_ = wl_compositor_create_surface(compositor_);
  subsurface_ = wl_subcompositor_get_subsurface(subcompositor_, surface_, parent);
  // Its frames are shown as they are committed, not with the window's.
  wl_subsurface_set_desync(subsurface_);
  // Every event goes to the window beneath, whose web view takes it.
  wl_region* nothing = wl_compositor_create_region(compositor_);
  wl_surface_set_input_region(surface_, nothing);
  wl_region_destroy(nothing);
  // The widget's clock is borrowed: a reference of our own keeps it while we
  // listen to it.
  if (GdkFrameClock* clock = gtk_widget_get_frame_clock(view_); clock != nullptr) {
    clock_.reset(GDK_FRAME_CLOCK(g_object_ref(clock)));
    paint_handler_ = g_signal_connect(clock_.get(), "paint", G_CALLBACK(on_paint), this);
  }
  // Impossible values make resized see a move and, for any nonempty allocation, a new size, so the
  // subsurface is placed and fully drawn.
  width_ = height_ = 0;
  x_ = y_ = -1;
  resized();
}

void WaylandViewSurface::hide() {
  if (surface_ == nullptr) return;
  if (clock_) {
    g_signal_handler_disconnect(clock_.get(), paint_handler_);
    clock_.reset();
  }
  // The pending callback is destroyed so on_frame_done cannot fire for a destroyed surface.
  if (frame_ != nullptr) wl_callback_destroy(std::exchange(frame_, nullptr));
  // buffers_ and the ring are cleared together so the ring's indices keep matching buffers_; this
  // happens before the surface goes.
  buffers_.clear();
  ring_.clear();
  wl_subsurface_destroy(std::exchange(subsurface_, nullptr));
  wl_surface_destroy(std::exchange(surface_, nullptr));
  // Nothing is kept: the next show draws the whole view.
  pending_ = Region();
}

void WaylandViewSurface::resized() {
  if (surface_ == nullptr) return;
  GtkAllocation allocation;
  gtk_widget_get_allocation(view_, &allocation);
  int scale = gtk_widget_get_scale_factor(view_);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(view_, gtk_widget_get_toplevel(view_), 0, 0, &x, &y);
  const bool moved = x != x_ || y != y_;
  // A scale change alone also counts, since buffer pixel sizes depend on it.
  const bool new_size =
      allocation.width != width_ || allocation.height != height_ || scale != scale_;
  if (moved) {
    x_ = x;
    y_ = y;
    wl_subsurface_set_position(subsurface_, x, y);
    // The position (and a new subsurface) take effect with the window's next
    // commit: draw the window once where the view is.
    GdkWindow* toplevel = gtk_widget_get_window(gtk_widget_get_toplevel(view_));
    // A one-pixel invalidation is enough to make GTK commit the window.
    GdkRectangle corner{x, y, 1, 1};
    if (toplevel != nullptr) gdk_window_invalidate_rect(toplevel, &corner, FALSE);
  }
  if (!new_size) return;
  width_ = allocation.width;
  height_ = allocation.height;
  scale_ = scale;
  // Buffers of the old size cannot be reused, so every buffer is dropped and the next one is made
  // new.
  buffers_.clear();
  ring_.clear();
  wl_surface_set_buffer_scale(surface_, scale_);
  // The whole view is pending, e.g. 0,0 to 800,600 for an 800 by 600 allocation.
  pending_ = Region::rect(0, 0, width_, height_);
  ask_for_frame();
}

void WaylandViewSurface::take(cairo_region_t* region) {
  if (surface_ == nullptr) return; // not shown: the window draws the change
  // GDK owns the region, so a copy is added.
  pending_.add(Region::of(region));
  cairo_rectangle_int_t none{0, 0, 0, 0};
  // Intersecting with an empty rectangle empties GDK's region in place, so the window redraws
  // nothing for this change.
  cairo_region_intersect_rectangle(region, &none);
  ask_for_frame();
}

void WaylandViewSurface::ask_for_frame() {
  if (clock_) gdk_frame_clock_request_phase(clock_.get(), GDK_FRAME_CLOCK_PHASE_PAINT);
}

// In the frame clock's paint phase, after layout: the view's allocation is
// settled, as drawing it asks.
void WaylandViewSurface::draw() {
  // Returns while a frame is in flight; its frame callback asks again. It also returns with
  // nothing pending, an empty size or an undrawable widget.
  if (surface_ == nullptr || frame_ != nullptr || pending_.empty() || width_ <= 0 || height_ <= 0 ||
      !gtk_widget_is_drawable(view_)) {
    return;
  }
  Region whole = Region::rect(0, 0, width_, height_);
  auto frame = ring_.next(pending_, whole);
  if (!frame) return; // every buffer is held: a release asks again
  // Only a slot the ring has just added needs a buffer made for it.
  if (frame->is_new && !make_buffer(frame->buffer)) {
    // No memory for a buffer: the window draws the view again, as GTK does.
    hide();
    gtk_widget_queue_draw(view_);
    return;
  }
  Buffer& buffer = *buffers_[frame->buffer];
  cairo_t* cr = cairo_create(buffer.image);
  clip_to(cr, frame->area);
  // The buffer still holds an older frame inside the area, so the area is cleared to transparent
  // before the widget draws over it; outside the area the old pixels already match.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  gtk_widget_draw(view_, cr);
  cairo_destroy(cr);
  // Pushes cairo's writes into the shared memory before the compositor reads it.
  cairo_surface_flush(buffer.image);

  wl_surface_attach(surface_, buffer.buffer, 0, 0);
  // The compositor's copy differs from this buffer by what changed since the
  // last frame (all of it for a first one).
  for (const auto& r : (frame->is_new ? whole : pending_).rectangles()) {
    wl_surface_damage(surface_, r.x, r.y, r.width, r.height);
  }
  static constexpr wl_callback_listener frame_listener{on_frame_done};
  // Asked before the commit so the callback belongs to this frame; until it fires, draw does
  // nothing.
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &frame_listener, this);
  wl_surface_commit(surface_);
  // The buffer counts as held until on_release reports it free.
  ring_.committed(frame->buffer);
  pending_ = Region();
  // Sends the requests now instead of waiting for GDK's next flush.
  wl_display_flush(gdk_wayland_display_get_wl_display(gtk_widget_get_display(view_)));
}

bool WaylandViewSurface::make_buffer(std::size_t index) {
  // Buffers are in device pixels: for example 400 by 300 at scale 2 gives 800 by 600, a stride of
  // 3200 bytes and 1,920,000 bytes in all.
  const int width = width_ * scale_;
  const int height = height_ * scale_;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  auto made = std::make_unique<Buffer>();
  made->bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // MFD_CLOEXEC keeps the descriptor out of child processes.
  int fd = memfd_create("larkspire-view", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, static_cast<off_t>(made->bytes)) != 0) {
    close(fd);
    return false;
  }
  made->pixels = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // On failure `made` is destroyed with pixels still MAP_FAILED, so nothing is unmapped.
  if (made->pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(made->bytes));
  made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
  // Under the wl_shm protocol, a pool destroyed at once lives on while its buffer does.
  wl_shm_pool_destroy(pool);
  // The mapping outlives the descriptor.
  close(fd);
  static constexpr wl_buffer_listener release_listener{on_release};
  wl_buffer_add_listener(made->buffer, &release_listener, this);
  made->image = cairo_image_surface_create_for_data(static_cast<unsigned char*>(made->pixels),
                                                    CAIRO_FORMAT_ARGB32, width, height, stride);
  // The device scale lets the widget draw in logical coordinates into the larger buffer.
  cairo_surface_set_device_scale(made->image, scale_, scale_);
  // The ring adds a slot only at its end, so growing to index + 1 keeps buffers_ aligned with it.
  if (buffers_.size() <= index) buffers_.resize(index + 1);
  buffers_[index] = std::move(made);
  return true;
}

void WaylandViewSurface::on_realize(GtkWidget*, gpointer self) {
  static_cast<WaylandViewSurface*>(self)->start_taking_changes();
}

void WaylandViewSurface::on_unrealize(GtkWidget*, gpointer self) {
  auto* surface = static_cast<WaylandViewSurface*>(self);
  // The window is going away, so the surface goes first and then the handler on that window.
  surface->hide();
  surface->stop_taking_changes();
}

void WaylandViewSurface::on_map(GtkWidget*, gpointer self) {
  static_cast<WaylandViewSurface*>(self)->show();
}

void WaylandViewSurface::on_unmap(GtkWidget*, gpointer self) {
  static_cast<WaylandViewSurface*>(self)->hide();
}

void WaylandViewSurface::on_size_allocate(GtkWidget*, GdkRectangle*, gpointer self) {
  static_cast<WaylandViewSurface*>(self)->resized();
}

void WaylandViewSurface::on_scale(GObject*, GParamSpec*, gpointer self) {
  static_cast<WaylandViewSurface*>(self)->resized();
}

void WaylandViewSurface::on_paint(GdkFrameClock*, gpointer self) {
  static_cast<WaylandViewSurface*>(self)->draw();
}

void WaylandViewSurface::on_invalidate(GdkWindow* window, cairo_region_t* region) {
  auto* self =
      static_cast<WaylandViewSurface*>(g_object_get_qdata(G_OBJECT(window), surface_quark()));
  // No object is found once stop_taking_changes has cleared the qdata.
  if (self != nullptr) self->take(region);
}

void WaylandViewSurface::on_release(void* self, wl_buffer* buffer) {
  auto* surface = static_cast<WaylandViewSurface*>(self);
  // The released wl_buffer is matched to its slot by pointer.
  for (std::size_t i = 0; i < surface->buffers_.size(); ++i) {
    if (surface->buffers_[i] && surface->buffers_[i]->buffer == buffer) {
      surface->ring_.released(i);
      // A change that found every buffer held is retried now that one is free.
      if (!surface->pending_.empty()) surface->ask_for_frame();
      return;
    }
  }
}

void WaylandViewSurface::on_frame_done(void* self, wl_callback* callback, uint32_t) {
  auto* surface = static_cast<WaylandViewSurface*>(self);
  // A frame callback fires once, so it is destroyed here and draw may commit again.
  wl_callback_destroy(callback);
  surface->frame_ = nullptr;
  if (!surface->pending_.empty()) surface->ask_for_frame();
}

} // namespace larkspire::platform::linux_backend
