#pragma once
// The contract's UUID texts.

#include "contract/json/values.hpp"

#include <optional>
#include <string_view>

namespace larkspire::contract {

// Reads a decoded text in one of four spellings: 32 hex digits; the
// 8-4-4-4-12 form with "-"; that form in braces; or "urn:uuid:" (lower case
// only) before it. Hex digits may be of either case.
std::optional<Uuid> parse_uuid_text(std::string_view text);

} // namespace larkspire::contract
