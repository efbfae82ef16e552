/*
 * Writes the host's JSON texts: quoted and escaped strings, RFC 3339 times in UTC, and UUIDs. Each
 * kind has a write_ form that fills a caller's buffer and returns the end, and an append_ form
 * that writes into a stack array of the maximum size and then appends only the used part. Strings
 * are copied in unescaped runs between the stops that find_json_escape reports, and each stop byte
 * is escaped through escape_table. Times are split into a day count and a second of the day, and
 * the day count becomes a date through civil_from_days.
 */
#include "contract/json/json_text.hpp"

#include "contract/json/calendar.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace larkspire::contract {
namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";

// For each byte: 0 when it stands for itself, else the letter of its short
// escape, or 'u' for the \u00xx form.
constexpr std::array<char, 256> escape_table = [] {
  // Value-initialised, so every byte not set below, 0x7F and all bytes above it included, maps to
  // 0 and stands for itself.
  std::array<char, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c)
    table[c] = 'u';
  // The short forms must come after the loop, because they overwrite the 'u' it gave these five
  // controls.
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

// `width` decimal digits of `value`, zero-padded on the left.
char* write_fixed(char* at, std::uint64_t value, int width) noexcept {
  // Fills from the last digit backwards, so value 7 at width 3 gives "007".
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

// At least four digits: zero-padded below 1000.
char* write_year_digits(char* at, std::uint64_t value) noexcept {
  if (value < 10000) return write_fixed(at, value, 4);
  // 20 bytes of room hold any 64-bit value, which has at most 20 decimal digits.
  return std::to_chars(at, at + 20, value).ptr;
}

char* write_two(char* at, unsigned value) noexcept {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

} // namespace

char* write_json_escape(char* at, unsigned char byte) noexcept {
  const char escape = escape_table[byte];
  *at++ = '\\';
  *at++ = escape;
  if (escape == 'u') {
    *at++ = '0';
    *at++ = '0';
    *at++ = hex_digits[byte >> 4U];
    *at++ = hex_digits[byte & 0xFU];
  }
  return at;
}

void append_json_string(std::string& out, std::string_view utf8) {
  out.push_back('"');
  const std::size_t size = utf8.size();
  std::size_t run_start = 0;
  for (;;) {
    // At the end this returns the size, so the append copies the remaining tail and the check
    // below stops the loop.
    const std::size_t i = find_json_escape(utf8, run_start);
    out.append(utf8.data() + run_start, i - run_start);
    if (i >= size) break;
    std::array<char, max_json_escape_size> escape{};
    const char* end = write_json_escape(escape.data(), static_cast<unsigned char>(utf8[i]));
    out.append(escape.data(), static_cast<std::size_t>(end - escape.data()));
    // Each escape replaces exactly one byte, so the next run starts just past it.
    run_start = i + 1;
  }
  out.push_back('"');
}

char* write_time_text(char* at, const Time& time) noexcept {
  constexpr std::int64_t seconds_per_day = 86400;
  std::int64_t days = time.seconds / seconds_per_day;
  // C++ division truncates toward zero, so a negative time gives a negative remainder that must be
  // moved down to the floor. For -1: days 0 and remainder -1 become days -1 and 86399, which is
  // 1969-12-31T23:59:59.
  std::int64_t second_of_day = time.seconds % seconds_per_day;
  if (second_of_day < 0) {
    second_of_day += seconds_per_day;
    --days;
  }
  const CivilDate date = civil_from_days(days);
  if (date.year >= 0 && date.year <= 9999) {
    at = write_fixed(at, static_cast<std::uint64_t>(date.year), 4);
  } else {
    *at++ = date.year < 0 ? '-' : '+';
    // Negating in unsigned arithmetic is defined even for the most negative year.
    const std::uint64_t magnitude = date.year < 0 ? 0 - static_cast<std::uint64_t>(date.year)
                                                  : static_cast<std::uint64_t>(date.year);
    at = write_year_digits(at, magnitude);
  }
  const auto sod = static_cast<unsigned>(second_of_day);
  unsigned second = sod % 60;
  // A leap second is held as the instant of second 59 with its flag set.
  if (time.leap_second && second == 59) second = 60;
  *at++ = '-';
  at = write_two(at, date.month);
  *at++ = '-';
  at = write_two(at, date.day);
  *at++ = 'T';
  // The second of the day is below 86400, so the hour is 0 to 23 and always has two digits.
  at = write_two(at, sod / 3600);
  *at++ = ':';
  at = write_two(at, sod / 60 % 60);
  *at++ = ':';
  at = write_two(at, second);
  const std::uint32_t nanos = time.nanoseconds;
  if (nanos != 0) {
    *at++ = '.';
    // The fewest exact digits: 500000000 is a whole count of milliseconds, giving ".500";
    // 123400000 is not, but is a whole count of microseconds, giving ".123400".
    if (nanos % 1000000 == 0) {
      at = write_fixed(at, nanos / 1000000, 3);
    } else if (nanos % 1000 == 0) {
      at = write_fixed(at, nanos / 1000, 6);
    } else {
      at = write_fixed(at, nanos, 9);
    }
  }
  *at++ = 'Z';
  return at;
}

void append_time_text(std::string& out, const Time& time) {
  std::array<char, max_time_text_size> text{};
  const char* end = write_time_text(text.data(), time);
  out.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

char* write_uuid_text(char* at, const Uuid& uuid) noexcept {
  for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) *at++ = '-';
    *at++ = hex_digits[uuid.bytes[i] >> 4U];
    *at++ = hex_digits[uuid.bytes[i] & 0xFU];
  }
  return at;
}

void append_uuid_text(std::string& out, const Uuid& uuid) {
  std::array<char, uuid_text_size> text{};
  // The text always has the same length, so the whole array is appended and the returned end is
  // not needed.
  write_uuid_text(text.data(), uuid);
  out.append(text.data(), text.size());
}

} // namespace larkspire::contract
