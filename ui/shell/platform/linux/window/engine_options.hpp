#pragma once
// JavaScriptCore's options that the program's web processes start with.
// WebKitGTK has no call for them: JavaScriptCore reads each from a JSC_
// variable of its process's environment, and WebKit's web processes inherit
// the program's.

#include <array>
#include <span>
#include <string_view>

namespace larkspire::platform::linux_backend {

struct EngineOption {
  std::string_view variable;
  std::string_view value;
};

// JavaScriptCore times its next full collection by the share of a core it
// may take, a share that grows with the megabytes it expects to reclaim, up
// to a cap. At its own rates (0.033% a megabyte, 5% at most) the elements
// of an area just left, the findings list's 80 MB, buy a collection only
// after about 37 times its length, and the next visit often comes first:
// each such visit adds a list. At these, it comes after 5 times its length,
// while the garbage of a status read (a megabyte or two) still waits over a
// hundred times as long. A higher rate collects sooner still, but while the
// list is open it also collects its live elements more often.
//
// JavaScriptCore marks with a thread per core, up to eight. For a page's
// heap of a few tens of megabytes most of them find little to do, yet each
// collection wakes them all: with two, an open findings list costs about
// 15% less of a core than with eight, and no more than with one.
//
// The shares go as a digit and an exponent, without a decimal point: a web
// process sets the user's locale before JavaScriptCore reads its options,
// and JavaScriptCore reads a number by the locale's rules, so where the
// decimal separator is a comma "3e-3" reads as 0, which turns the timers off.
inline constexpr std::array<EngineOption, 3> web_process_engine_options{{
    {"JSC_percentCPUPerMBForFullTimer", "3e-3"},
    {"JSC_collectionTimerMaxPercentCPU", "2e-1"},
    {"JSC_numberOfGCMarkers", "2"},
}};

// Puts each option in this process's environment, unless the environment
// names it already (a value given by hand wins). Before the process starts
// any thread: setenv is unsafe while another thread may read the environment.
void set_engine_options(std::span<const EngineOption> options);

} // namespace larkspire::platform::linux_backend
