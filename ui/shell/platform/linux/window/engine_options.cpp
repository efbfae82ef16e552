/*
 * Copies each name and value into a std::string, because a string_view need not end in a null, and
 * sets each one without overwriting.
 */
#include "platform/linux/window/engine_options.hpp"

#include <glib.h>
#include <string>

namespace larkspire::platform::linux_backend {

void set_engine_options(std::span<const EngineOption> options) {
  for (const auto& [variable, value] : options) {
    const std::string name(variable);
    g_setenv(name.c_str(), std::string(value).c_str(), FALSE);
  }
}

} // namespace larkspire::platform::linux_backend
