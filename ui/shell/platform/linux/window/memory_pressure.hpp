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

// WebKit's settings of those limits. They leave the kill fraction unset
// (0), and then WebKit kills a web process by limits of its own, not by a
// share of ours. In WebKitGTK 2.50, as measured here (a page that kept
// allocating) and as its memory-pressure handler reads: a process whose page
// is hidden past 3 GB and 1 GB a page, at most nine tenths of the machine's
// memory (4 GB with the one page), one whose page is shown past 7 GB and
// 1 GB a page, or 15 GB and 1 GB a page with more than 16 GB of memory
// (16 GB here). That is far above a process showing the largest findings
// list; a process so killed ends as one that crashed, and the window loads
// its page again.
MemoryPressureSettingsPtr memory_pressure_settings(const MemoryPressureLimits& limits);

// A new web context whose web processes work against those limits.
GObjectPtr<WebKitWebContext> new_web_context(const MemoryPressureLimits& limits);

} // namespace larkspire::platform::linux_backend
