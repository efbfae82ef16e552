#pragma once
// MAJOR.MINOR.PATCH as semantic versioning writes it.

#include "platform/app_context.hpp"

#include <optional>
#include <string_view>

namespace larkspire::host {

// Three decimal numbers without leading zeros, each fitting 64 bits; an
// optional pre-release ("-...") or build ("+...") part must be well formed
// and is not kept.
std::optional<platform::SemanticVersion> parse_semantic_version(std::string_view text);

} // namespace larkspire::host
