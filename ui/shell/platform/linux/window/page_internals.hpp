#pragma once
// The framework's page-side script (page_internals.js), embedded at build time.

#include <string_view>

namespace larkspire::platform::linux_backend {

extern const std::string_view page_internals_script;

} // namespace larkspire::platform::linux_backend
