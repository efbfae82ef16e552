/*
 * Reads a UUID text as sixteen bytes. parse_uuid_text picks the spelling by length alone: 32, 36,
 * 38 or 45 characters. It checks and strips the braces or the "urn:uuid:" prefix. Then read_digits
 * fills the bytes two hex digits at a time, high nibble first. In dashed mode it demands '-' at
 * indices 8, 13, 18 and 23. Any other length, wrapper or character fails.
 */
#include "contract/json/uuid_text.hpp"

#include "contract/json/hex_digit.hpp"

#include <cstddef>

namespace larkspire::contract {
namespace {

// 32 hex digits, with "-" exactly after digits 8, 12, 16 and 20 when dashed.
std::optional<Uuid> read_digits(std::string_view text, bool dashed) {
  Uuid id;
  std::size_t digit = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (dashed && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = hex_value(text[i]);
    if (value < 0) return std::nullopt;
    auto& byte = id.bytes[digit / 2];
    // An even digit sets the high nibble and clears the low one; the next, odd digit ORs in the
    // low nibble. So "ab" gives 0xa0, then 0xab.
    byte = static_cast<std::uint8_t>(digit % 2 == 0 ? value << 4 : byte | value);
    ++digit;
  }
  return id;
}

} // namespace

std::optional<Uuid> parse_uuid_text(std::string_view text) {
  constexpr std::string_view urn = "urn:uuid:";
  switch (text.size()) {
  case 32:
    return read_digits(text, false);
  case 36:
    return read_digits(text, true);
  case 38:
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    return read_digits(text.substr(1, 36), true);
  case 45:
    if (!text.starts_with(urn)) return std::nullopt;
    return read_digits(text.substr(urn.size()), true);
  default:
    return std::nullopt;
  }
}

} // namespace larkspire::contract
