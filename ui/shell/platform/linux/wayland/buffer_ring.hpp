#pragma once
// The buffers a surface is drawn into, taken in turn. A buffer the compositor
// still holds is never drawn into, and each buffer remembers what changed
// since it was last drawn, so a frame redraws only the change and what that
// buffer missed, never the whole surface. Pure bookkeeping: the caller owns
// the buffers and tells the ring what the compositor did with them.

#include "platform/linux/wayland/region.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace larkspire::platform::linux_backend {

class BufferRing {
public:
  // At most `capacity` buffers; a new one is asked for only when every
  // buffer there is is held.
  explicit BufferRing(std::size_t capacity) : capacity_(capacity) {}

  struct Frame {
    std::size_t buffer;
    // True when the caller must make that buffer first (its contents are
    // undefined, so `area` is all of the surface).
    bool is_new;
    // What to draw into the buffer: the change and what the buffer missed.
    Region area;
  };

  // The frame for a change of `changed` (inside `whole`, the surface), or
  // nothing while every buffer is held and none may be added: the change
  // then waits, and a later call draws it with whatever came since.
  std::optional<Frame> next(const Region& changed, const Region& whole);
  // The buffer was attached and committed: the compositor holds it.
  void committed(std::size_t buffer);
  // The compositor let the buffer go.
  void released(std::size_t buffer);
  // The surface's size changed: every buffer is dropped.
  void clear() { slots_.clear(); }
  std::size_t size() const { return slots_.size(); }

private:
  struct Slot {
    bool held = false;
    Region missing;
  };
  std::size_t capacity_;
  std::vector<Slot> slots_;
};

} // namespace larkspire::platform::linux_backend
