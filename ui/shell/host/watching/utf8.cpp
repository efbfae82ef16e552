/*
 * Decodes and encodes UTF-8 one code point at a time. next is the single decoder. length counts by
 * calling it repeatedly, so a malformed byte counts as one code point, just as it advances by one
 * byte. append writes the shortest encoding of the value it is given.
 */
#include "host/watching/utf8.hpp"

namespace larkspire::host::utf8 {

char32_t next(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // 0xC0 and 0xC1 are left out because they can only begin overlong two-byte forms. Continuation
  // bytes (0x80–0xBF) and 0xF5 and above fall to the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07u;
    minimum = 0x10000;
  } else {
    ++at;
    return replacement;
  }
  for (std::size_t i = 1; i <= extra; ++i) {
    // The bounds test comes before the byte is read, so a sequence cut off at the end of the text
    // gives U+FFFD instead of reading past it.
    if (at + i >= text.size() || (byte(at + i) & 0xC0u) != 0x80u) {
      ++at;
      return replacement;
    }
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  }
  // Overlong forms land below `minimum`: E0 80 80 decodes to 0, which is under 0x800. Lead 0xF4
  // can still yield values above 0x10FFFF, hence the upper check.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return replacement;
  }
  // Only a valid sequence skips its continuation bytes; every rejection above moves on by the lead
  // byte alone.
  at += extra + 1;
  return value;
}

// There is no range check here. Values that come from next are ASCII, U+FFFD or checked scalar
// values, so each takes one of the four branches correctly.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    next(text, at);
    ++count;
  }
  return count;
}

} // namespace larkspire::host::utf8
