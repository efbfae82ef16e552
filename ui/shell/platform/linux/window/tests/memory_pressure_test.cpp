#include "platform/linux/window/memory_pressure.hpp"

#include <gtest/gtest.h>

namespace larkspire::platform::linux_backend {
namespace {

// WebKit keeps a value it refuses at its default and only logs a critical
// warning, and GObject only warns of a property it lacks: both end the test.
class MemoryPressure : public testing::Test {
protected:
  MemoryPressure() : fatal_(g_log_set_always_fatal(fatal_levels)) {}
  ~MemoryPressure() override { g_log_set_always_fatal(fatal_); }
  MemoryPressure(const MemoryPressure&) = delete;
  MemoryPressure& operator=(const MemoryPressure&) = delete;

private:
  static constexpr auto fatal_levels =
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR);
  GLogLevelFlags fatal_;
};

TEST_F(MemoryPressure, EveryLimitReachesWebKitWhicheverWayTheThresholdsMoveFromItsDefaults) {
  for (const MemoryPressureLimits& limits : {
           web_process_memory_limits,
           // Strict below WebKit's conservative default (0.33).
           MemoryPressureLimits{1024, 0.2, 0.3, 1.0},
           // Conservative above WebKit's strict default (0.5).
           MemoryPressureLimits{2048, 0.6, 0.7, 10.0},
           MemoryPressureLimits{512, 0.4, 0.45, 30.0},
       }) {
    auto settings = memory_pressure_settings(limits);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(settings.get()), limits.limit_mb);
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(settings.get()),
                     limits.conservative);
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(settings.get()),
                     limits.strict);
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(settings.get()),
                     limits.poll_seconds);
    // No kill limit of ours: WebKit's own, of gigabytes, apply.
    EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(settings.get()), 0.0);
  }
}

TEST_F(MemoryPressure, AWebContextIsBuiltWithTheLimits) {
  auto context = new_web_context(web_process_memory_limits);
  ASSERT_TRUE(WEBKIT_IS_WEB_CONTEXT(context.get()));
}

} // namespace
} // namespace larkspire::platform::linux_backend
