#pragma once
// The memory limits the program's web processes work against. Past the
// strict one a web process releases its caches and collects its JavaScript
// heap at once; otherwise the elements of an area left behind (a long
// findings list) wait for JavaScriptCore's own timers, which come late.

#include <memory>
#include <webkit2/webkit2.h>

namespace larkspire::platform::desktop {

struct MemoryPressureLimits {
  unsigned limit_mb = 0;
  // Fractions of the limit: past the conservative one the process drops its
  // caches; past the strict one it also collects.
  double conservative = 0;
  double strict = 0;
  double poll_seconds = 0;
};

// A web process showing the largest findings list holds about 300 MiB: the
// strict limit (338 MB of its private memory) lies above that, so a process
// showing the list is left alone, and below what a second visit adds to the
// garbage of the first. The band between the two limits is narrow: below the
// strict one a poll drops caches (fonts, text widths) that drawing needs
// again. Each poll reads the process's /proc/self/smaps.
inline constexpr MemoryPressureLimits web_process_memory_limits{1024, 0.32, 0.33, 2.0};

struct MemoryPressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* settings) const {
    if (settings != nullptr) webkit_memory_pressure_settings_free(settings);
  }
};
using MemoryPressureSettingsPtr =
    std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree>;

// WebKit's settings of those limits. A process is never killed for its size.
MemoryPressureSettingsPtr memory_pressure_settings(const MemoryPressureLimits& limits);

// A new web context (the caller's reference) whose web processes work
// against those limits.
WebKitWebContext* new_web_context(const MemoryPressureLimits& limits);

} // namespace larkspire::platform::desktop
