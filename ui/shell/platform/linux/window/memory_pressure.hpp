#pragma once
// The memory limits the program's web processes work against. Past the
// strict one a web process releases its caches and asks for a collection of
// its JavaScript heap; below it the elements of an area left behind (a long
// findings list) wait for JavaScriptCore's own timers (engine_options.hpp).

#include "platform/linux/glib_handles.hpp"

#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {

struct MemoryPressureLimits {
  unsigned limit_mb = 0;
  // Fractions of the limit: past the conservative one the process drops its
  // caches; past the strict one it also collects.
  double conservative = 0;
  double strict = 0;
  double poll_seconds = 0;
};

// A web process showing the largest findings list holds about 340 MB of
// private memory, more with reduced motion. Past the strict limit a process
// collects and drops its compiled code and caches at every poll, which costs
// most of a core while it stays there: the limit (512 MB) lies well above a
// process showing the list, so it is only the bound for the garbage of
// visits that the collector's timers have not reached yet. Between the two
// limits a poll drops caches (fonts, text widths) only: the band is narrow.
// Each poll parses the process's /proc/self/smaps, which at every 2 s cost
// about a point of a core: the poll keeps WebKit's own period.
inline constexpr MemoryPressureLimits web_process_memory_limits{1024, 0.49, 0.5, 30.0};

using MemoryPressureSettingsPtr =
    Handle<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// WebKit's settings of those limits. A process is never killed for its size.
MemoryPressureSettingsPtr memory_pressure_settings(const MemoryPressureLimits& limits);

// A new web context whose web processes work against those limits.
GObjectPtr<WebKitWebContext> new_web_context(const MemoryPressureLimits& limits);

} // namespace larkspire::platform::linux_backend
