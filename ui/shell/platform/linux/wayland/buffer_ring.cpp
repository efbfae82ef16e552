#include "platform/linux/wayland/buffer_ring.hpp"

namespace larkspire::platform::linux_backend {

std::optional<BufferRing::Frame> BufferRing::next(const Region& changed, const Region& whole) {
  // An index past the slots while none is free (clang-tidy's optional-access
  // analysis spun without end on this loop over an optional index).
  const std::size_t none = slots_.size();
  std::size_t free = none;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // Of the free buffers, the one that missed least.
    if (!slots_[i].held &&
        (free == none || slots_[i].missing.area() < slots_[free].missing.area())) {
      free = i;
    }
  }
  bool is_new = false;
  if (free == none) {
    if (slots_.size() >= capacity_) return std::nullopt;
    slots_.push_back(Slot{false, whole});
    free = slots_.size() - 1;
    is_new = true;
  }
  Region area = slots_[free].missing;
  area.add(changed).intersect(whole);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (i == free) {
      slots_[i].missing = Region();
    } else {
      slots_[i].missing.add(changed);
    }
  }
  return Frame{free, is_new, std::move(area)};
}

void BufferRing::committed(std::size_t buffer) {
  if (buffer < slots_.size()) slots_[buffer].held = true;
}

void BufferRing::released(std::size_t buffer) {
  if (buffer < slots_.size()) slots_[buffer].held = false;
}

} // namespace larkspire::platform::linux_backend
