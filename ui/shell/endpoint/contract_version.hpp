#pragma once
// The contract version this build reads; only its major number is compared.

#include <cstdint>
#include <optional>
#include <string_view>

namespace larkspire::endpoint {

inline constexpr std::string_view CONTRACT_VERSION = "1.7";

// The number before the first "." (the whole text without one): one optional
// "+", then one or more ASCII digits, at most 4294967295; none otherwise.
std::optional<std::uint32_t> parse_major_version(std::string_view version);

// Whether a snapshot's `schema_version` has the major number of CONTRACT_VERSION.
bool speaks_contract_version(std::string_view schema_version);

} // namespace larkspire::endpoint
