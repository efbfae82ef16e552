#include "platform/linux/window/memory_pressure.hpp"

namespace larkspire::platform::linux_backend {

MemoryPressureSettingsPtr memory_pressure_settings(const MemoryPressureLimits& limits) {
  MemoryPressureSettingsPtr settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), limits.limit_mb);
  // WebKit refuses a strict fraction at or below the conservative one in
  // force, and a conservative one at or above the strict one: the default
  // strict fraction (0.5) may lie below the new conservative one, the default
  // conservative one (0.33) above the new strict one. Set the strict one
  // first when it rises, the conservative one first when it falls.
  if (limits.strict > webkit_memory_pressure_settings_get_strict_threshold(settings.get())) {
    webkit_memory_pressure_settings_set_strict_threshold(settings.get(), limits.strict);
    webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), limits.conservative);
  } else {
    webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), limits.conservative);
    webkit_memory_pressure_settings_set_strict_threshold(settings.get(), limits.strict);
  }
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), limits.poll_seconds);
  return settings;
}

GObjectPtr<WebKitWebContext> new_web_context(const MemoryPressureLimits& limits) {
  auto settings = memory_pressure_settings(limits);
  // The settings are copied when the context is built.
  return GObjectPtr<WebKitWebContext>{WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings.get(), nullptr))};
}

} // namespace larkspire::platform::linux_backend
