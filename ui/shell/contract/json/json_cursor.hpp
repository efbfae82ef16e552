#pragma once
// A cursor over one JSON body (RFC 8259, UTF-8) that reads one token or value
// at a time. The body is a byte range with its own length: NUL bytes are
// ordinary bytes and nothing past the end is ever read.
//
// Every reading call first skips whitespace (space, tab, line feed, carriage
// return), then either consumes what it read and succeeds, or fails. After a
// failure the position is unspecified: the whole body is unreadable and the
// caller stops. Nothing is logged and no description is kept.
//
// Levels: every object or array that a reader opens with `open` counts one
// level until `close`; opening a 128th level fails. Values passed over with
// `skip_value` do not count, at any depth.

#include "contract/json/json_string_scan.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::contract {

namespace detail {

// Byte-for-byte equality, cheaper than memcmp for the short keys and words
// of the contract.
inline bool same_bytes(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const auto load8 = [](const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
  };
  const auto load4 = [](const char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
  };
  if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
  if (n >= 8) {
    return load8(a.data()) == load8(b.data()) && load8(a.data() + n - 8) == load8(b.data() + n - 8);
  }
  if (n >= 4) {
    return load4(a.data()) == load4(b.data()) && load4(a.data() + n - 4) == load4(b.data() + n - 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

} // namespace detail

class Cursor {
public:
  static constexpr int max_open_levels = 127;

  explicit Cursor(std::string_view body) noexcept : body_(body) {}

  [[nodiscard]] std::string_view body() const noexcept { return body_; }
  [[nodiscard]] std::size_t position() const noexcept { return pos_; }
  [[nodiscard]] int open_levels() const noexcept { return levels_; }

  void skip_whitespace() noexcept {
    while (pos_ < body_.size()) {
      const char b = body_[pos_];
      if (b != ' ' && b != '\n' && b != '\r' && b != '\t') return;
      ++pos_;
    }
  }

  // True when only whitespace remains.
  [[nodiscard]] bool at_end() noexcept {
    skip_whitespace();
    return pos_ == body_.size();
  }

  // The next byte after whitespace (0 to 255), or -1 at the end; consumes
  // nothing but the whitespace.
  [[nodiscard]] int peek() noexcept {
    if (pos_ < body_.size()) {
      const auto next = static_cast<unsigned char>(body_[pos_]);
      if (next > ' ') return next; // no whitespace to skip
    }
    return peek_after_whitespace();
  }

  // Consumes the byte when it is next.
  bool consume(char byte) noexcept {
    if (peek() != static_cast<unsigned char>(byte)) return false;
    ++pos_;
    return true;
  }

  // Consumes `{` or `[` and opens a level.
  bool open(char bracket) noexcept {
    if (levels_ >= max_open_levels || !consume(bracket)) return false;
    ++levels_;
    return true;
  }

  // Consumes `}` or `]` and closes the level that `open` opened.
  bool close(char bracket) noexcept {
    if (!consume(bracket)) return false;
    --levels_;
    return true;
  }

  // Consumes the literal `null` when it is next; otherwise consumes nothing.
  bool consume_null() noexcept;

  // `true` or `false`.
  std::optional<bool> read_flag() noexcept;

  // A JSON number that is a non-negative integer without sign, fraction or
  // exponent, not above `max`. The number's own syntax is RFC 8259's.
  std::optional<std::uint64_t> read_counter(std::uint64_t max = UINT64_MAX) noexcept;

  // A JSON string with its escapes decoded. The view points into the body
  // when the string has no escapes, or else into a buffer of the cursor that
  // the next read_text_view overwrites. Lone surrogates, raw control
  // characters and bytes that are not valid UTF-8 fail.
  std::optional<std::string_view> read_text_view() {
    if (peek() != '"') return std::nullopt;
    // Plain texts (no escapes, no bytes above 0x7F) end at the first special byte.
    const std::size_t end = find_string_stop<StringStops::escapes_and_non_ascii>(body_, pos_ + 1);
    if (end < body_.size() && body_[end] == '"') {
      const std::string_view text = body_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return text;
    }
    return read_text_slow();
  }

  // The same, copied into `out`.
  bool read_text(std::string& out);

  // Passes over one well-formed JSON value of any kind and depth without
  // recursion (a body of a million `[` needs no stack). Strings must be valid
  // UTF-8 with well-formed escapes, but a \u escape of a lone surrogate is
  // let through, as RFC 8259's grammar allows; numbers only need RFC 8259's
  // syntax, whatever their size.
  bool skip_value();

private:
  int peek_after_whitespace() noexcept;
  std::optional<std::string_view> read_text_slow();
  bool skip_number() noexcept;
  bool skip_literal(std::string_view word) noexcept;
  template <bool Decode>
  bool lex_string(std::string_view& result);

  std::string_view body_;
  std::size_t pos_ = 0;
  int levels_ = 0;
  std::string decoded_;    // decoded texts that had escapes
  std::string skip_stack_; // open brackets of the value being skipped
};

// Whether the whole body is one well-formed JSON value, with only whitespace
// around it, as a skipped value is checked. An empty body, whitespace alone
// and a leading byte-order mark are not.
bool is_well_formed_json(std::string_view body);

} // namespace larkspire::contract
