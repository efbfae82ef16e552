/*
 * Turns contract values into JSON text: strings as quoted JSON with the required escapes, Time
 * values as RFC 3339 UTC text, and UUIDs as hyphenated lower-case hex. The string writer scans
 * eight bytes at a time with needs_escape and falls back to the byte-wise escape_table only at a
 * possible hit. The time writer splits seconds into days and time of day, then has civil_from_days
 * give the calendar date.
 */
#include "contract/json_text.hpp"

#include "contract/calendar.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace larkspire::contract {
namespace {

// Indexed by a nibble (0 to 15), so escapes and UUIDs come out in lower-case hex.
constexpr std::string_view hex_digits = "0123456789abcdef";

// For each byte: 0 when it stands for itself, else the letter of its short
// escape, or 'u' for the \u00xx form.
constexpr std::array<char, 256> escape_table = [] {
  std::array<char, 256> table{};
  // Every control byte starts as 'u'; the five that have short escapes are then overwritten with
  // their letter.
  for (std::size_t c = 0; c < 0x20; ++c)
    table[c] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

// Whether any of eight bytes is '"', '\\' or below 0x20. A hit may be a
// false one only after a true one in the same word, which the byte-wise path
// then finds.
bool needs_escape(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t highs = 0x8080808080808080ULL;
  // Classic zero-byte test: a byte's high bit is set in the result only if the byte is zero, so
  // XOR with a repeated byte first turns matches into zeros.
  const auto has_zero_byte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  const std::uint64_t quote = has_zero_byte(word ^ (ones * '"'));
  const std::uint64_t backslash = has_zero_byte(word ^ (ones * '\\'));
  // A byte below 0x20 borrows when 0x20 is taken from it and has its own high bit clear, e.g. 0x0A
  // gives 0xEA; 0x41 gives 0x21, and bytes of 0x80 or more are masked out by ~word.
  const std::uint64_t control = (word - ones * 0x20) & ~word & highs;
  return (quote | backslash | control) != 0;
}

void append_digits(std::string& out, std::uint64_t value, int min_width) {
  // 24 bytes hold the 20 digits of the largest uint64_t; a value wider than min_width is never
  // cut, e.g. 12345 with width 4 stays "12345", 7 becomes "0007".
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  const auto length = static_cast<int>(result.ptr - buffer.data());
  for (int i = length; i < min_width; ++i)
    out.push_back('0');
  out.append(buffer.data(), static_cast<std::size_t>(length));
}

// Only for values below 100: month, day, hour, minute and second.
void append_two(std::string& out, unsigned value) {
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

} // namespace

void append_json_string(std::string& out, std::string_view utf8) {
  out.push_back('"');
  const std::size_t size = utf8.size();
  // run_start marks the first byte not yet copied, so unescaped stretches are appended in one call
  // when an escape or the end is reached.
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < size) {
    // Most texts have nothing to escape: pass them eight bytes at a time.
    while (size - i >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, utf8.data() + i, 8);
      if (needs_escape(word)) break;
      i += 8;
    }
    if (i >= size) break;
    const char escape = escape_table[static_cast<unsigned char>(utf8[i])];
    if (escape == 0) {
      ++i;
      continue;
    }
    out.append(utf8.data() + run_start, i - run_start);
    out.push_back('\\');
    out.push_back(escape);
    if (escape == 'u') {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      out.append("00");
      out.push_back(hex_digits[byte >> 4U]);
      out.push_back(hex_digits[byte & 0xFU]);
    }
    // Skip the escaped byte and start the next run after it.
    run_start = ++i;
  }
  out.append(utf8.data() + run_start, size - run_start);
  out.push_back('"');
}

void append_time_text(std::string& out, const Time& time) {
  constexpr std::int64_t seconds_per_day = 86400;
  // Division truncates toward zero, so a negative remainder is moved into 0..86399 by borrowing a
  // day: seconds -1 gives day -1 at 23:59:59, i.e. 1969-12-31.
  std::int64_t days = time.seconds / seconds_per_day;
  std::int64_t second_of_day = time.seconds % seconds_per_day;
  if (second_of_day < 0) {
    second_of_day += seconds_per_day;
    --days;
  }
  const CivilDate date = civil_from_days(days);
  if (date.year >= 0 && date.year <= 9999) {
    append_digits(out, static_cast<std::uint64_t>(date.year), 4);
  } else {
    // Outside 0..9999 a sign is written and the magnitude padded to four digits: year -1 gives
    // "-0001", year 10000 gives "+10000".
    out.push_back(date.year < 0 ? '-' : '+');
    // Negating in unsigned arithmetic gives the magnitude without signed overflow, even for the
    // most negative year.
    const std::uint64_t magnitude = date.year < 0 ? 0 - static_cast<std::uint64_t>(date.year)
                                                  : static_cast<std::uint64_t>(date.year);
    append_digits(out, magnitude, 4);
  }
  const auto sod = static_cast<unsigned>(second_of_day);
  unsigned second = sod % 60;
  // A leap second is held as the instant of second 59 with its flag set.
  if (time.leap_second && second == 59) second = 60;
  out.push_back('-');
  append_two(out, date.month);
  out.push_back('-');
  append_two(out, date.day);
  out.push_back('T');
  append_two(out, sod / 3600);
  out.push_back(':');
  append_two(out, sod / 60 % 60);
  out.push_back(':');
  append_two(out, second);
  const std::uint32_t nanos = time.nanoseconds;
  if (nanos != 0) {
    out.push_back('.');
    // The fewest of 3, 6 or 9 digits: 500000000 gives ".500", 1000 gives ".000001", 123 gives
    // ".000000123".
    if (nanos % 1000000 == 0) {
      append_digits(out, nanos / 1000000, 3);
    } else if (nanos % 1000 == 0) {
      append_digits(out, nanos / 1000, 6);
    } else {
      append_digits(out, nanos, 9);
    }
  }
  out.push_back('Z');
}

void append_uuid_text(std::string& out, const Uuid& uuid) {
  for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 split the 16 bytes into 4-2-2-2-6, which is the
    // 8-4-4-4-12 digit grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(hex_digits[uuid.bytes[i] >> 4U]);
    out.push_back(hex_digits[uuid.bytes[i] & 0xFU]);
  }
}

} // namespace larkspire::contract
