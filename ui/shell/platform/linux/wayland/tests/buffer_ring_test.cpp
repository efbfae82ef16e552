/*
 * Tests BufferRing with parameterised cases. Each step releases the listed buffers, asks for a
 * frame for every change still waiting, checks the buffer, newness and area, and then commits that
 * buffer as a compositor would hold it. Two more tests cover clearing the ring and choosing
 * between free buffers.
 */
#include "platform/linux/wayland/buffer_ring.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspire::platform::linux_backend {
namespace {

// A 100 by 80 surface; each mark is 12 by 12, or 144 pixels, and the two marks do not overlap.
const Region whole = Region::rect(0, 0, 100, 80);
const Region mark = Region::rect(10, 10, 12, 12);
const Region other_mark = Region::rect(60, 40, 12, 12);

Region both(const Region& a, const Region& b) {
  Region r = a;
  r.add(b);
  return r;
}

// One step of a surface's life: what changed, and what the compositor did
// with the buffers before the frame was asked for.
struct Step {
  // Buffer indices released before the frame is asked for.
  std::vector<std::size_t> released;
  Region changed;
  // The frame expected: no value while every buffer is held.
  std::optional<std::size_t> buffer;
  bool is_new = false;
  Region area;
};

struct Case {
  std::string name;
  std::size_t capacity;
  std::vector<Step> steps;
};

class BufferRingTest : public testing::TestWithParam<Case> {};

TEST_P(BufferRingTest, DrawsOnlyWhatTheFreeBufferLacks) {
  const Case& c = GetParam();
  BufferRing ring(c.capacity);
  Region waiting;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    for (std::size_t released : step.released)
      ring.released(released);
    // A change that found no buffer waits and is drawn with the next one.
    waiting.add(step.changed);
    // waiting holds every change since the last frame, as pending_ does in the real surface.
    auto frame = ring.next(waiting, whole);
    ASSERT_EQ(frame.has_value(), step.buffer.has_value());
    // No frame: the change stays in waiting and joins the next step's change.
    if (!frame) continue;
    EXPECT_EQ(frame->buffer, *step.buffer);
    EXPECT_EQ(frame->is_new, step.is_new);
    // The pixel count is printed so a failing area shows how much was drawn.
    EXPECT_TRUE(frame->area == step.area) << frame->area.area() << " pixels drawn";
    ring.committed(frame->buffer);
    // Once drawn, the waiting change is cleared so the next step starts empty.
    waiting = Region();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BufferRingTest,
    testing::Values(
        Case{"the first frame makes a buffer and draws all of it", 2, {{{}, mark, 0, true, whole}}},
        Case{"a compositor that keeps the shown buffer: two buffers in turn, "
             "each drawing the last change and the new one",
             2,
             {{{}, whole, 0, true, whole},
              {{}, mark, 1, true, whole},
              {{0}, mark, 0, false, mark},
              {{1}, other_mark, 1, false, both(mark, other_mark)},
              {{0}, mark, 0, false, both(mark, other_mark)}}},
        Case{"a compositor that lets each buffer go at once: one buffer, only the change",
             2,
             {{{}, whole, 0, true, whole},
              {{0}, mark, 0, false, mark},
              {{0}, other_mark, 0, false, other_mark}}},
        Case{"every buffer held: the change waits and goes with the next",
             2,
             {{{}, whole, 0, true, whole},
              {{}, mark, 1, true, whole},
              {{}, other_mark, std::nullopt, false, {}},
              {{0}, {}, 0, false, both(mark, other_mark)}}},
        Case{"a third buffer where the compositor holds two",
             3,
             {{{}, whole, 0, true, whole},
              {{}, mark, 1, true, whole},
              {{}, other_mark, 2, true, whole},
              {{}, mark, std::nullopt, false, {}},
              {{1}, {}, 1, false, both(mark, other_mark)}}},
        Case{"a change beyond the surface is cut to it",
             1,
             {{{}, whole, 0, true, whole},
              {{0}, Region::rect(90, 70, 30, 30), 0, false, Region::rect(90, 70, 10, 10)}}}),
    [](const testing::TestParamInfo<Case>& test) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character becomes '_'.
      std::string name;
      for (char ch : test.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(BufferRing, ANewSizeDropsEveryBuffer) {
  BufferRing ring(2);
  // The buffer is committed and then released, so a free buffer exists before clear drops it.
  ring.committed(ring.next(whole, whole)->buffer);
  ring.released(0);
  ring.clear();
  // Although only the mark changed, the new buffer must be drawn whole.
  auto frame = ring.next(mark, whole);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->is_new);
  EXPECT_TRUE(frame->area == whole);
}

TEST(BufferRing, OfTheFreeBuffersTheOneThatMissedLeast) {
  BufferRing ring(3);
  ring.committed(ring.next(whole, whole)->buffer);      // 0
  ring.committed(ring.next(mark, whole)->buffer);       // 1: 0 misses the mark
  ring.committed(ring.next(other_mark, whole)->buffer); // 2: 0 misses both, 1 one
  ring.released(0);
  ring.released(1);
  // Buffer 0 misses both marks (288 pixels) and buffer 1 misses only other_mark (144), so buffer 1
  // is picked.
  auto frame = ring.next(mark, whole);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->buffer, 1U);
  EXPECT_TRUE(frame->area == both(mark, other_mark));
}

} // namespace
} // namespace larkspire::platform::linux_backend
