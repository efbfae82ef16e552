/*
 * Turns what a picker reports into UTF-8 path text for the page. picked_path_text takes the
 * PickResult variant. A raw path goes straight to utf8_or_replacement. A URI first goes through
 * path_of_file_url, which accepts only file: URLs whose host is empty or localhost, drops any
 * query or fragment, and percent-decodes the rest. An empty path, a rejected URL, a decoded NUL
 * and any other kind of result all give nothing. The unnamed helpers compare ASCII without case,
 * read hex digits and measure one well-formed UTF-8 sequence.
 */
#include "host/commands/picked_path.hpp"

#include <algorithm>
#include <cstdint>

namespace larkspire::host {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // Only ASCII letters are folded, so other bytes must match exactly. ranges::equal also returns
    // false when the lengths differ.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Returns -1 for any non-hex character, so callers test for >= 0 before using the value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t sequence_length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  // Reads byte 0 without a bounds check. The caller's loop only calls this while `bytes` is
  // non-empty.
  std::uint8_t b0 = byte(0);
  if (b0 < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    std::uint8_t b1 = byte(1);
    if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 0; // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    std::uint8_t b1 = byte(1);
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0; // above U+10FFFF
    return 4;
  }
  return 0;
}

} // namespace

std::string utf8_or_replacement(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t n = sequence_length(bytes);
    if (n == 0) {
      // Each invalid byte becomes one U+FFFD and only that byte is skipped. For example, "caf\xE9"
      // ends in a lead byte with no continuation, so it becomes "caf" followed by EF BF BD.
      out.append("\xEF\xBF\xBD");
      n = 1;
    } else {
      out.append(bytes.substr(0, n));
    }
    bytes.remove_prefix(n);
  }
  return out;
}

std::optional<std::string> path_of_file_url(std::string_view uri) {
  constexpr std::string_view scheme = "file:";
  if (uri.size() < scheme.size() || !equals_ignoring_case(uri.substr(0, scheme.size()), scheme)) {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(scheme.size());
  // When neither '?' nor '#' occurs, find_first_of gives npos and substr keeps the whole rest.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    // Another host's file is no path on this computer.
    if (!host.empty() && !equals_ignoring_case(host, "localhost")) return std::nullopt;
    if (slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;

  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    // Both hex digits must exist and be valid, or the '%' is kept literally. "%20" decodes to a
    // space, while a trailing "%2" stays as it is.
    if (c == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
        hex_value(rest[i + 2]) >= 0) {
      c = static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      i += 2;
    }
    // A path cannot hold a NUL byte.
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  return path;
}

std::optional<std::string> picked_path_text(const platform::PickResult& result) {
  if (const auto* path = std::get_if<platform::PickedPath>(&result)) {
    // An empty byte string counts as nothing chosen rather than as a path.
    if (path->bytes.empty()) return std::nullopt;
    return utf8_or_replacement(path->bytes);
  }
  if (const auto* uri = std::get_if<platform::PickedUri>(&result)) {
    auto path = path_of_file_url(uri->uri);
    if (!path) return std::nullopt;
    return utf8_or_replacement(*path);
  }
  // Any other alternative, such as PickedNothing, gives nothing.
  return std::nullopt;
}

} // namespace larkspire::host
