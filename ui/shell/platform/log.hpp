#pragma once
// The program's one logging facility: one line per event on standard error,
// prefixed "larkspire-desktop: ", no levels, no time stamps.

#include <string_view>

namespace larkspire::platform {

// Writes "larkspire-desktop: " + text + "\n" with a single write, so lines of
// different threads never interleave. Never fails visibly.
void log_line(std::string_view text);

} // namespace larkspire::platform
