#pragma once
// The bridge script (bridge_script.js), embedded at build time.

#include <string_view>

namespace larkspire::host {

extern const std::string_view bridge_script;

} // namespace larkspire::host
