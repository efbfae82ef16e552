#pragma once
// The tray's state, tooltip and menu lines derived from one read, and the
// fixed texts of the tray before the first read and while the watcher stalls.

#include "host/watching/status_reading.hpp"
#include "host/watching/tray_state.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace larkspire::host {

inline constexpr std::string_view starting_tooltip = "Larkspire — starting";
inline constexpr std::string_view starting_line = "Starting — nothing read yet";
inline constexpr std::string_view stall_text =
    "Larkspire — the interface stopped checking. Open it to see why.";

TrayState derive_tray_state(const ReadResult& read);

// More than 127 characters (Unicode scalar values) become the first 126 and
// "…".
std::string clip_tooltip(std::string_view text);

// The tooltip, already clipped.
std::string build_tooltip(const ReadResult& read);

std::vector<std::string> build_status_lines(const ReadResult& read);

} // namespace larkspire::host
