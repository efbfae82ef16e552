/*
 * Implements the Cursor's scanning of a JSON text held as a string_view: literals, unsigned
 * counters, strings with escape decoding and UTF-8 checks, numbers, and the skipping of whole
 * values. A string with no escape comes back as a view into the body. A string with escapes is
 * decoded into the cursor's decoded_ buffer, which is cleared at the next escaped string, so such
 * a view lasts only until then. skip_value walks nested arrays and objects with an explicit stack,
 * and is_well_formed_json is one skip followed by an end check.
 */
#include "contract/json/json_cursor.hpp"

#include "contract/json/hex_digit.hpp"

namespace larkspire::contract {
namespace {

bool is_digit(char b) noexcept {
  return b >= '0' && b <= '9';
}

// Four hex digits at `at`, or -1.
long hex4(std::string_view s, std::size_t at) noexcept {
  if (s.size() - at < 4) return -1;
  long value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int digit = hex_value(s[at + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Length of the valid UTF-8 sequence of two to four bytes at `at`, or 0:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view s, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0U) == 0x80U; };
  const std::size_t left = s.size() - at;
  const unsigned lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0; // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0; // above U+10FFFF
    return 4;
  }
  return 0;
}

// lex_string passes at most U+10FFFF; for example, U+00E9 becomes C3 A9.
void append_utf8(std::string& out, unsigned long code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

} // namespace

// Only the word itself is compared, so for "nullx" the match succeeds and "x" is left for the
// caller.
bool Cursor::skip_literal(std::string_view word) noexcept {
  if (body_.size() - pos_ < word.size() || body_.compare(pos_, word.size(), word) != 0) {
    return false;
  }
  pos_ += word.size();
  return true;
}

int Cursor::peek_after_whitespace() noexcept {
  skip_whitespace();
  // Returns the byte as unsigned so that 0x80 to 0xFF are not mistaken for the -1 that marks the
  // end.
  return pos_ < body_.size() ? static_cast<unsigned char>(body_[pos_]) : -1;
}

bool Cursor::consume_null() noexcept {
  // The position moves only when the whole word matches.
  return peek() == 'n' && skip_literal("null");
}

std::optional<bool> Cursor::read_flag() noexcept {
  const int next = peek();
  if (next == 't' && skip_literal("true")) return true;
  if (next == 'f' && skip_literal("false")) return false;
  return std::nullopt;
}

// Digits, the value and overflow are handled in one pass. "18446744073709551615" passes because
// 1844674407370955161 is not above (UINT64_MAX - 5) / 10, while "18446744073709551616" fails
// because (UINT64_MAX - 6) / 10 is 1844674407370955160.
std::optional<std::uint64_t> Cursor::read_counter(std::uint64_t max) noexcept {
  if (peek() < 0) return std::nullopt;
  const std::size_t start = pos_;
  const std::size_t size = body_.size();
  // Digits and value in one pass: nineteen digits always fit in 64 bits; only
  // a twentieth can overflow, and a twenty-first is too many.
  const std::size_t safe_end = size - start > 19 ? start + 19 : size;
  std::size_t end = start;
  std::uint64_t value = 0;
  while (end < safe_end && is_digit(body_[end])) {
    value = value * 10 + static_cast<std::uint64_t>(body_[end] - '0');
    ++end;
  }
  // A leading '-' is not a digit, so negative numbers fail here.
  if (end == start) return std::nullopt;
  if (end - start == 19 && end < size && is_digit(body_[end])) {
    const auto last = static_cast<std::uint64_t>(body_[end] - '0');
    ++end;
    // A twenty-first digit fails before any overflow check.
    if (end < size && is_digit(body_[end])) return std::nullopt;
    if (value > (UINT64_MAX - last) / 10) return std::nullopt;
    value = value * 10 + last;
  }
  // "007" fails, while a single "0" passes.
  if (body_[start] == '0' && end - start > 1) return std::nullopt; // leading zero
  if (end < size) {
    const char b = body_[end];
    // "1.5" or "1e3" fails rather than being read as 1.
    if (b == '.' || b == 'e' || b == 'E') return std::nullopt; // fraction or exponent
  }
  if (value > max) return std::nullopt;
  // pos_ moves only on success, so a failed read leaves the cursor where it was.
  pos_ = end;
  return value;
}

// With Decode false the string is only checked and skipped. With Decode true, result is a view of
// the body or of decoded_, and on failure pos_ is left inside the string.
template <bool Decode>
bool Cursor::lex_string(std::string_view& result) {
  // At the opening quote.
  ++pos_;
  const std::size_t start = pos_;
  const std::size_t size = body_.size();
  bool decoding = false; // once an escape is seen, output goes to decoded_
  std::size_t copied_from = start;

  for (;;) {
    pos_ = find_string_stop<StringStops::escapes_and_non_ascii>(body_, pos_);
    // An unterminated string fails.
    if (pos_ >= size) return false;
    const auto b = static_cast<unsigned char>(body_[pos_]);
    if (b == '"') {
      if constexpr (Decode) {
        // Once an escape has been seen, the tail since the last escape is appended and result
        // views decoded_.
        if (decoding) {
          decoded_.append(body_, copied_from, pos_ - copied_from);
          result = decoded_;
        } else {
          result = body_.substr(start, pos_ - start);
        }
      }
      ++pos_;
      return true;
    }
    // A raw control byte inside a string fails.
    if (b < 0x20) return false;
    // Valid multi-byte sequences are skipped as they stand and copied by the next append.
    if (b >= 0x80) {
      const std::size_t length = utf8_sequence_length(body_, pos_);
      if (length == 0) return false;
      pos_ += length;
      continue;
    }
    // An escape.
    if constexpr (Decode) {
      // decoded_ is cleared at the first escape of each string, so it holds one string at a time.
      if (!decoding) {
        decoding = true;
        decoded_.clear();
      }
      decoded_.append(body_, copied_from, pos_ - copied_from);
    }
    // A backslash as the body's last byte fails.
    if (size - pos_ < 2) return false;
    const char kind = body_[pos_ + 1];
    char plain = 0;
    switch (kind) {
    case '"':
      plain = '"';
      break;
    case '\\':
      plain = '\\';
      break;
    case '/':
      plain = '/';
      break;
    case 'b':
      plain = '\b';
      break;
    case 'f':
      plain = '\f';
      break;
    case 'n':
      plain = '\n';
      break;
    case 'r':
      plain = '\r';
      break;
    case 't':
      plain = '\t';
      break;
    case 'u':
      break;
    default:
      return false;
    }
    if (kind != 'u') {
      if constexpr (Decode) decoded_.push_back(plain);
      pos_ += 2;
      copied_from = pos_;
      continue;
    }
    const long unit = hex4(body_, pos_ + 2);
    if (unit < 0) return false;
    pos_ += 6;
    // Surrogate pairing is checked only in the decoding form.
    if constexpr (Decode) {
      auto code_point = static_cast<unsigned long>(unit);
      if (unit >= 0xDC00 && unit <= 0xDFFF) return false; // a low surrogate alone
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (size - pos_ < 6 || body_[pos_] != '\\' || body_[pos_ + 1] != 'u') return false;
        const long low = hex4(body_, pos_ + 2);
        // hex4's -1 also fails this range check.
        if (low < 0xDC00 || low > 0xDFFF) return false;
        pos_ += 6;
        code_point =
            0x10000 + ((code_point - 0xD800) << 10) + (static_cast<unsigned long>(low) - 0xDC00);
      }
      append_utf8(decoded_, code_point);
    }
    // The next append starts after the escape just handled.
    copied_from = pos_;
  }
}

std::optional<std::string_view> Cursor::read_text_slow() {
  std::string_view result;
  if (!lex_string<true>(result)) return std::nullopt;
  return result;
}

// Copies into `out`, so the text outlives the next decoding read.
bool Cursor::read_text(std::string& out) {
  const auto text = read_text_view();
  if (!text) return false;
  out.assign(*text);
  return true;
}

// Follows the JSON number grammar: an optional '-', then 0 or a run of digits, an optional
// fraction and an optional signed exponent. In "01" it stops after the 0, and the caller then
// fails on the 1; "-" alone fails.
bool Cursor::skip_number() noexcept {
  const auto digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < body_.size() && is_digit(body_[pos_]))
      ++pos_;
    return pos_ - from;
  };
  if (body_[pos_] == '-') ++pos_;
  if (pos_ >= body_.size()) return false;
  if (body_[pos_] == '0') {
    ++pos_;
  } else if (digits() == 0) {
    return false;
  }
  if (pos_ < body_.size() && body_[pos_] == '.') {
    ++pos_;
    if (digits() == 0) return false;
  }
  if (pos_ < body_.size() && (body_[pos_] == 'e' || body_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < body_.size() && (body_[pos_] == '+' || body_[pos_] == '-')) ++pos_;
    if (digits() == 0) return false;
  }
  return true;
}

bool Cursor::skip_value() {
  // Open brackets live in skip_stack_ rather than on the call stack.
  skip_stack_.clear();
  std::string_view ignored;
  for (;;) {
    // A value is next.
    const int next = peek();
    switch (next) {
    case '{':
      ++pos_;
      // An empty object or array is complete at once and goes straight to the closing loop.
      if (consume('}')) break;
      skip_stack_.push_back('{');
      // Each object member needs a key string followed by a colon.
      if (peek() != '"' || !lex_string<false>(ignored) || !consume(':')) return false;
      continue;
    case '[':
      ++pos_;
      if (consume(']')) break;
      skip_stack_.push_back('[');
      continue;
    case '"':
      if (!lex_string<false>(ignored)) return false;
      break;
    case 't':
      if (!skip_literal("true")) return false;
      break;
    case 'f':
      if (!skip_literal("false")) return false;
      break;
    case 'n':
      if (!skip_literal("null")) return false;
      break;
    default:
      // Anything else, including '+', is not the start of a value.
      if (next != '-' && (next < '0' || next > '9')) return false;
      if (!skip_number()) return false;
      break;
    }
    // A value ended: close what it ends, then expect the next value.
    for (;;) {
      // With no open bracket, the outer value is complete; any text after it is left for the
      // caller.
      if (skip_stack_.empty()) return true;
      const int after = peek();
      if (after == ',') {
        ++pos_;
        // After a comma inside an object, the next key and colon are read; a trailing comma such
        // as "[1,]" fails at the next value.
        if (skip_stack_.back() == '{' &&
            (peek() != '"' || !lex_string<false>(ignored) || !consume(':'))) {
          return false;
        }
        break;
      }
      // A mismatched closer such as "[1}" fails.
      if (after != (skip_stack_.back() == '{' ? '}' : ']')) return false;
      ++pos_;
      skip_stack_.pop_back();
    }
  }
}

// The body must hold exactly one value with nothing after it.
bool is_well_formed_json(std::string_view body) {
  Cursor cursor(body);
  return cursor.skip_value() && cursor.at_end();
}

} // namespace larkspire::contract
