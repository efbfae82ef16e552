/*
 * Decodes the text to code points, drops the listed control and invisible ones, caps what remains
 * at 160 and encodes it back to UTF-8.
 */
#include "host/watching/sanitize_display_text.hpp"

#include "host/watching/utf8.hpp"

#include <vector>

namespace larkspire::host {
namespace {

bool dropped(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

} // namespace

std::string sanitize_display_text(std::string_view text) {
  constexpr std::size_t limit = 160;
  std::vector<char32_t> kept;
  kept.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = utf8::next(text, at);
    if (!dropped(c)) kept.push_back(c);
  }
  // The cap counts code points, not bytes. For example, 294 kept points become the first 159 plus
  // the ellipsis, 160 in all.
  const bool cut = kept.size() > limit;
  if (cut) kept.resize(limit - 1);
  std::string out;
  out.reserve(kept.size() * 2 + 3);
  for (const char32_t c : kept)
    utf8::append(out, c);
  if (cut) out += "…";
  return out;
}

} // namespace larkspire::host
