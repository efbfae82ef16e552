#include "contract/json/time_text.hpp"

#include "contract/json/calendar.hpp"

#include <cstddef>
#include <cstdint>

namespace larkspire::contract {
namespace {

// Byte length of the Unicode White_Space code point at `at`, or 0. The set is
// the White_Space property of Unicode 15: U+0009-U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// (U+180E and U+200B-U+200D are not white space.) The text is valid UTF-8.
std::size_t white_space_length(std::string_view s, std::size_t at) noexcept {
  const std::size_t left = s.size() - at;
  if (left == 0) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned b0 = byte(0);
  if (b0 == 0x20 || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  if (b0 < 0xC2) return 0;
  if (b0 == 0xC2 && left >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (left < 3) return 0;
  const unsigned b1 = byte(1);
  const unsigned b2 = byte(2);
  if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3; // U+1680
  if (b0 == 0xE2 && b1 == 0x80) {
    if (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)
      return 3; // U+2000-200A, 2028, 2029, 202F
  }
  if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3; // U+205F
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3; // U+3000
  return 0;
}

class Scanner {
public:
  explicit Scanner(std::string_view text) noexcept : s_(text) {}

  void skip_space() noexcept {
    while (const std::size_t length = white_space_length(s_, pos_))
      pos_ += length;
  }

  bool literal(char c) noexcept {
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool literal_any_case(char lower) noexcept {
    if (pos_ >= s_.size() || (s_[pos_] | 0x20) != lower) return false;
    ++pos_;
    return true;
  }

  bool literal(std::string_view word) noexcept {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // A run of min to max ASCII digits, not followed by a further digit.
  std::optional<unsigned> number(std::size_t min_digits, std::size_t max_digits) noexcept {
    unsigned value = 0;
    std::size_t count = 0;
    while (pos_ < s_.size() && is_digit(s_[pos_])) {
      if (++count > max_digits) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(s_[pos_] - '0');
      ++pos_;
    }
    if (count < min_digits) return std::nullopt;
    return value;
  }

  // Exactly `count` ASCII digits, whatever follows them.
  std::optional<unsigned> fixed_digits(std::size_t count) noexcept {
    if (s_.size() - pos_ < count) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!is_digit(s_[pos_ + i])) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(s_[pos_ + i] - '0');
    }
    pos_ += count;
    return value;
  }

  // One or more digits: the first nine scaled to nanoseconds, the rest dropped.
  std::optional<std::uint32_t> fraction() noexcept {
    std::uint32_t nanoseconds = 0;
    std::size_t count = 0;
    while (pos_ < s_.size() && is_digit(s_[pos_])) {
      if (count < 9) nanoseconds = nanoseconds * 10 + static_cast<std::uint32_t>(s_[pos_] - '0');
      ++count;
      ++pos_;
    }
    if (count == 0) return std::nullopt;
    for (std::size_t i = count; i < 9; ++i)
      nanoseconds *= 10;
    return nanoseconds;
  }

  // Skips any run of ":" and white space.
  void skip_colons_and_space() noexcept {
    for (;;) {
      if (literal(':')) continue;
      const std::size_t length = white_space_length(s_, pos_);
      if (length == 0) return;
      pos_ += length;
    }
  }

  void advance(std::size_t bytes) noexcept { pos_ += bytes; }

  [[nodiscard]] bool at_end() const noexcept { return pos_ == s_.size(); }

private:
  static bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

  std::string_view s_;
  std::size_t pos_ = 0;
};

// A number preceded by optional white space.
std::optional<unsigned> spaced_number(Scanner& in, std::size_t min_digits, std::size_t max_digits) {
  in.skip_space();
  return in.number(min_digits, max_digits);
}

// White space, then the separator character.
bool spaced_literal(Scanner& in, char c) {
  in.skip_space();
  return in.literal(c);
}

// The offset east of UTC in seconds.
std::optional<std::int64_t> read_offset(Scanner& in) {
  if (in.literal_any_case('z')) return 0;
  if (in.literal_any_case('u')) {
    if (in.literal_any_case('t') && in.literal_any_case('c')) return 0;
    return std::nullopt;
  }
  std::int64_t sign = 0;
  if (in.literal('+')) {
    sign = 1;
  } else if (in.literal('-') || in.literal("\u2212")) {
    sign = -1;
  } else {
    return std::nullopt;
  }
  const auto hours = in.fixed_digits(2);
  if (!hours) return std::nullopt;
  in.skip_colons_and_space();
  const auto minutes = in.fixed_digits(2);
  if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return sign *
         (static_cast<std::int64_t>(*hours) * 3600 + static_cast<std::int64_t>(*minutes) * 60);
}

struct DateTime {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

constexpr std::size_t fixed_date_time_size = 19; // "YYYY-MM-DDTHH:MM:SS"

// The spelling endpoints write, "YYYY-MM-DDTHH:MM:SS" at the start of the
// text, read by position: the fourteen digits are checked together, without a
// loop. None for every other spelling, which the relaxed reader then decides.
std::optional<DateTime> read_fixed_date_time(std::string_view text) noexcept {
  if (text.size() < fixed_date_time_size) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  // A digit's value, or a value above 9 for any other byte.
  const auto digit = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - unsigned{'0'};
  };
  const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
  const unsigned mo0 = digit(5), mo1 = digit(6), d0 = digit(8), d1 = digit(9);
  const unsigned h0 = digit(11), h1 = digit(12), mi0 = digit(14), mi1 = digit(15);
  const unsigned s0 = digit(17), s1 = digit(18);
  const bool all_digits = (y0 <= 9) & (y1 <= 9) & (y2 <= 9) & (y3 <= 9) & (mo0 <= 9) & (mo1 <= 9) &
                          (d0 <= 9) & (d1 <= 9) & (h0 <= 9) & (h1 <= 9) & (mi0 <= 9) & (mi1 <= 9) &
                          (s0 <= 9) & (s1 <= 9);
  if (!all_digits) return std::nullopt;
  return DateTime{y0 * 1000 + y1 * 100 + y2 * 10 + y3,
                  mo0 * 10 + mo1,
                  d0 * 10 + d1,
                  h0 * 10 + h1,
                  mi0 * 10 + mi1,
                  s0 * 10 + s1};
}

// Every other spelling of the date and the time of day.
std::optional<DateTime> read_relaxed_date_time(Scanner& in) {
  const auto year = spaced_number(in, 1, 4);
  if (!year || !spaced_literal(in, '-')) return std::nullopt;
  const auto month = spaced_number(in, 1, 2);
  if (!month || !spaced_literal(in, '-')) return std::nullopt;
  const auto day = spaced_number(in, 1, 2);
  if (!day) return std::nullopt;
  if (!in.literal('T') && !in.literal('t') && !in.literal(' ')) return std::nullopt;
  const auto hour = spaced_number(in, 1, 2);
  if (!hour || !spaced_literal(in, ':')) return std::nullopt;
  const auto minute = spaced_number(in, 1, 2);
  if (!minute || !spaced_literal(in, ':')) return std::nullopt;
  const auto second = spaced_number(in, 1, 2);
  if (!second) return std::nullopt;
  return DateTime{*year, *month, *day, *hour, *minute, *second};
}

} // namespace

std::optional<Time> parse_time_text(std::string_view text) {
  Scanner in(text);
  auto date_time = read_fixed_date_time(text);
  if (date_time) {
    in.advance(fixed_date_time_size);
  } else {
    date_time = read_relaxed_date_time(in);
  }
  if (!date_time) return std::nullopt;
  const DateTime& t = *date_time;

  std::uint32_t nanoseconds = 0;
  if (in.literal('.')) {
    const auto fraction = in.fraction();
    if (!fraction) return std::nullopt;
    nanoseconds = *fraction;
  }
  in.skip_space();
  const auto offset = read_offset(in);
  if (!offset) return std::nullopt;
  in.skip_space();
  if (!in.at_end()) return std::nullopt;

  if (!is_valid_civil_date(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 ||
      t.second > 60) {
    return std::nullopt;
  }
  const bool leap_second = t.second == 60;
  const std::int64_t local =
      days_from_civil(t.year, t.month, t.day) * 86400 + static_cast<std::int64_t>(t.hour) * 3600 +
      static_cast<std::int64_t>(t.minute) * 60 + (leap_second ? 59 : t.second);
  return Time{local - *offset, nanoseconds, leap_second};
}

} // namespace larkspire::contract
