#pragma once
// JSON texts of the contract's values, as the host writes them: strings for
// request bodies and the page, times as RFC 3339 in UTC, UUIDs in their
// 36-character lower-case form.

#include "contract/values.hpp"

#include <bit>
#include <cstddef>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace larkspire::contract {

// Appends `utf8` as a quoted JSON string: quotation mark, reverse solidus and
// U+0000 to U+001F escaped (short forms for \b \t \n \f \r, lower-case \u00xx
// for the other controls); every other byte, non-ASCII included, as it is.
void append_json_string(std::string& out, std::string_view utf8);

// The offset of the first byte from `from` on that a JSON string escapes
// ('"', '\\' or below 0x20), or the size when there is none. Sixteen bytes at
// a time where SSE2 is there (every x86-64).
inline std::size_t find_json_escape(std::string_view utf8, std::size_t from) noexcept {
  const std::size_t size = utf8.size();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i highest_control = _mm_set1_epi8(0x1F);
  while (size - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + from));
    // Unsigned: a byte is a control exactly when max(byte, 0x1F) is 0x1F.
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(chunk, highest_control), highest_control);
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
    from += 16;
  }
#endif
  for (; from < size; ++from) {
    const auto b = static_cast<unsigned char>(utf8[from]);
    if (b == '"' || b == '\\' || b < 0x20) return from;
  }
  return from;
}

// The longest escape of one byte: \u00xx.
inline constexpr std::size_t max_json_escape_size = 6;

// Writes the escape of a byte that find_json_escape stops at; gives the end.
char* write_json_escape(char* at, unsigned char byte) noexcept;

// Appends the time as an RFC 3339 text in UTC without quotes: four-digit years
// for 0 to 9999 and signed ones with at least four digits outside it; a
// fraction of 0, 3, 6 or 9 digits (the fewest that keep the nanoseconds); a
// leap second as second 60; always "Z".
void append_time_text(std::string& out, const Time& time);

// The longest time text: a sign, twelve year digits and a nine-digit fraction.
inline constexpr std::size_t max_time_text_size = 40;

// The same text written at `at`, which has max_time_text_size bytes of room;
// gives the end.
char* write_time_text(char* at, const Time& time) noexcept;

// Appends the UUID's 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4
// and 12 joined by hyphens, without quotes.
void append_uuid_text(std::string& out, const Uuid& uuid);

inline constexpr std::size_t uuid_text_size = 36;

// The same text written at `at`; gives the end.
char* write_uuid_text(char* at, const Uuid& uuid) noexcept;

} // namespace larkspire::contract
