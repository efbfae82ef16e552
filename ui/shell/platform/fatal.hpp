#pragma once
// A stop that nothing catches: one message on standard error, then the
// process ends at once, without unwinding or clean-up.

#include <string_view>

namespace larkspire::platform {

[[noreturn]] void fatal(std::string_view message);

} // namespace larkspire::platform
