#pragma once
// JSON texts of the contract's values, as the host writes them: strings for
// request bodies and the page, times as RFC 3339 in UTC, UUIDs in their
// 36-character lower-case form.

#include "contract/json/json_string_scan.hpp"
#include "contract/json/values.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace larkspire::contract {

// Appends `utf8` as a quoted JSON string: quotation mark, reverse solidus and
// U+0000 to U+001F escaped (short forms for \b \t \n \f \r, lower-case \u00xx
// for the other controls); every other byte, non-ASCII included, as it is.
void append_json_string(std::string& out, std::string_view utf8);

// The offset of the first byte from `from` on that a JSON string escapes
// ('"', '\\' or below 0x20), or the size when there is none.
inline std::size_t find_json_escape(std::string_view utf8, std::size_t from) noexcept {
  return find_string_stop<StringStops::escapes>(utf8, from);
}

// The longest escape of one byte: \u00xx.
inline constexpr std::size_t max_json_escape_size = 6;

// Writes the escape of a byte that find_json_escape stops at; gives the end.
char* write_json_escape(char* at, unsigned char byte) noexcept;

// Appends the time as an RFC 3339 text in UTC without quotes: four-digit years
// for 0 to 9999 and signed ones with at least four digits outside it; a
// fraction of 0, 3, 6 or 9 digits (the fewest that keep the nanoseconds); a
// leap second as second 60; always "Z".
void append_time_text(std::string& out, const Time& time);

// The longest time text: a sign, twelve year digits and a nine-digit fraction.
inline constexpr std::size_t max_time_text_size = 40;

// The same text written at `at`, which has max_time_text_size bytes of room;
// gives the end.
char* write_time_text(char* at, const Time& time) noexcept;

// Appends the UUID's 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4
// and 12 joined by hyphens, without quotes.
void append_uuid_text(std::string& out, const Uuid& uuid);

inline constexpr std::size_t uuid_text_size = 36;

// The same text written at `at`; gives the end.
char* write_uuid_text(char* at, const Uuid& uuid) noexcept;

} // namespace larkspire::contract
