/*
 * Makes a cairo_region_t behave as a value: each Region owns exactly one cairo region. A copy
 * duplicates it with cairo_region_copy, and a move hands the pointer over while leaving the source
 * a fresh empty region, so every Region can always be destroyed. add and intersect change the
 * region in place and return it for chaining.
 */
#pragma once
// A set of pixels as a value: cairo's region, owned and copied like an int.

#include <cairo.h>
#include <cstddef>
#include <utility>
#include <vector>

namespace larkspire::platform::linux_backend {

class Region {
public:
  Region() : region_(cairo_region_create()) {}
  explicit Region(const cairo_rectangle_int_t& rect)
      : region_(cairo_region_create_rectangle(&rect)) {}
  static Region rect(int x, int y, int width, int height) {
    return Region(cairo_rectangle_int_t{x, y, width, height});
  }
  // A copy of a region cairo owns.
  static Region of(const cairo_region_t* region) { return Region(cairo_region_copy(region)); }

  Region(const Region& other) : region_(cairo_region_copy(other.region_)) {}
  // The moved-from Region gets a new empty region rather than null, so its destructor and later
  // use stay valid.
  Region(Region&& other) noexcept : region_(std::exchange(other.region_, cairo_region_create())) {}
  // Takes the argument by value, so one operator covers copy and move; the old region is destroyed
  // with the parameter after the swap.
  Region& operator=(Region other) noexcept {
    std::swap(region_, other.region_);
    return *this;
  }
  ~Region() { cairo_region_destroy(region_); }

  bool empty() const { return cairo_region_is_empty(region_) != 0; }
  Region& add(const Region& other) {
    cairo_region_union(region_, other.region_);
    return *this;
  }
  Region& intersect(const Region& other) {
    cairo_region_intersect(region_, other.region_);
    return *this;
  }
  std::vector<cairo_rectangle_int_t> rectangles() const {
    const int count = cairo_region_num_rectangles(region_);
    std::vector<cairo_rectangle_int_t> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      // emplace_back provides the slot that cairo fills with rectangle i.
      cairo_region_get_rectangle(region_, i, &rects.emplace_back());
    }
    return rects;
  }
  // How many pixels it holds.
  long area() const {
    long total = 0;
    for (const auto& r : rectangles())
      total += static_cast<long>(r.width) * r.height;
    return total;
  }
  bool operator==(const Region& other) const {
    return cairo_region_equal(region_, other.region_) != 0;
  }
  const cairo_region_t* get() const { return region_; }

private:
  // Adopts the pointer without copying; `of` uses it after making its own copy.
  explicit Region(cairo_region_t* owned) : region_(owned) {}
  cairo_region_t* region_;
};

} // namespace larkspire::platform::linux_backend
