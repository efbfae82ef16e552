/*
 * Extracts the major version number from a version string and compares it with CONTRACT_VERSION's
 * major number.
 */
#include "endpoint/contract_version.hpp"

namespace larkspire::endpoint {

std::optional<std::uint32_t> parse_major_version(std::string_view version) {
  // find returns npos when there is no dot, and substr then keeps the whole text. So "1.7" gives
  // "1" and "+12" gives "12".
  std::string_view piece = version.substr(0, version.find('.'));
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit. Since value never exceeds UINT32_MAX before the multiply, the
    // uint64 arithmetic cannot wrap.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool speaks_contract_version(std::string_view schema_version) {
  return parse_major_version(schema_version) == parse_major_version(CONTRACT_VERSION);
}

} // namespace larkspire::endpoint
