#pragma once
// The scan over a JSON string's plain bytes, shared by the reader and the
// writer: it stops at the bytes a JSON string must escape ('"', '\\' and
// U+0000 to U+001F) and, for the reader, which checks them as UTF-8, at every
// byte above 0x7F as well. Sixteen bytes at a time where SSE2 is there (every
// x86-64).

#include <bit>
#include <cstddef>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace larkspire::contract {

enum class StringStops : bool { escapes, escapes_and_non_ascii };

// The offset of the first byte from `from` on that is one of `Stops`, or the
// size when there is none.
template <StringStops Stops>
std::size_t find_string_stop(std::string_view s, std::size_t from) noexcept {
  constexpr bool non_ascii = Stops == StringStops::escapes_and_non_ascii;
  const std::size_t size = s.size();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  // Reader: a signed compare with 0x20 also catches every byte from 0x80 on,
  // which is negative. Writer: a byte is a control exactly when the unsigned
  // max(byte, 0x1F) is 0x1F.
  const __m128i low_bound = _mm_set1_epi8(non_ascii ? 0x20 : 0x1F);
  while (size - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + from));
    const __m128i low = non_ascii ? _mm_cmplt_epi8(chunk, low_bound)
                                  : _mm_cmpeq_epi8(_mm_max_epu8(chunk, low_bound), low_bound);
    const __m128i stop = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), low);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
    from += 16;
  }
#endif
  for (; from < size; ++from) {
    const auto b = static_cast<unsigned char>(s[from]);
    if (b == '"' || b == '\\' || b < 0x20 || (non_ascii && b >= 0x80)) return from;
  }
  return from;
}

} // namespace larkspire::contract
