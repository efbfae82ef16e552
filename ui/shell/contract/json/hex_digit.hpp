#pragma once
// One hexadecimal digit's value, shared by the JSON reader's \u escapes and
// the UUID spellings.

namespace larkspire::contract {

// 0 to 15 for a digit of either case, -1 for any other byte.
constexpr int hex_value(char b) noexcept {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

} // namespace larkspire::contract
