#pragma once
// The few UTF-8 steps the tray and alert texts need.

#include <cstddef>
#include <string>
#include <string_view>

namespace larkspire::host::utf8 {

inline constexpr char32_t replacement = U'\uFFFD';

// Decodes one code point at `at` and advances `at`. A malformed or truncated
// sequence, an encoded surrogate or an overlong form gives U+FFFD and
// advances by one byte.
char32_t next(std::string_view text, std::size_t& at);

void append(std::string& out, char32_t code_point);

// The number of code points, each malformed byte counting as one.
std::size_t length(std::string_view text);

} // namespace larkspire::host::utf8
