/*
 * Parses semantic version text into its three numbers. take_number consumes each decimal field
 * from the front of the view. Whatever follows the patch number may only be a pre-release starting
 * with '-' and a build part after '+'. Both parts are checked by well_formed_identifiers and then
 * dropped.
 */
#include "host/startup/semantic_version.hpp"

#include <charconv>

namespace larkspire::host {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Consumes digits only on success. "0" is allowed but "01" is not, and from_chars fails above 2^64
// - 1, so "18446744073709551616" gives nullopt and leaves text untouched.
std::optional<std::uint64_t> take_number(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && is_digit(text[n]))
    ++n;
  if (n == 0 || (n > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + n, value);
  if (error != std::errc{} || end != text.data() + n) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

// Dot-separated non-empty identifiers; numeric ones of a pre-release have no
// leading zero.
bool well_formed_identifiers(std::string_view text, bool numeric_rule) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('.', start);
    // With no further dot, npos as the length takes the rest of the text.
    std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return false;
    bool numeric = true;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
      numeric = numeric && is_digit(c);
    }
    // Build identifiers pass false here, so "+001" is accepted while "-001" is not.
    if (numeric_rule && numeric && part.size() > 1 && part[0] == '0') return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

} // namespace

std::optional<platform::SemanticVersion> parse_semantic_version(std::string_view text) {
  platform::SemanticVersion version;
  auto major = take_number(text);
  if (!major || !text.starts_with('.')) return std::nullopt;
  text.remove_prefix(1);
  auto minor = take_number(text);
  if (!minor || !text.starts_with('.')) return std::nullopt;
  text.remove_prefix(1);
  auto patch = take_number(text);
  if (!patch) return std::nullopt;
  std::size_t plus = text.find('+');
  std::string_view pre = text.substr(0, plus);
  if (!pre.empty() && (!pre.starts_with('-') || !well_formed_identifiers(pre.substr(1), true))) {
    return std::nullopt;
  }
  if (plus != std::string_view::npos && !well_formed_identifiers(text.substr(plus + 1), false)) {
    return std::nullopt;
  }
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

} // namespace larkspire::host
