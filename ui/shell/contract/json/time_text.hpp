#pragma once
// The contract's date-and-time texts (RFC 3339 with a few relaxations).

#include "contract/json/values.hpp"

#include <optional>
#include <string_view>

namespace larkspire::contract {

// Reads a decoded text such as "2024-05-01T12:00:00.5+02:00" as a UTC instant.
// Accepted besides the strict form: one- or two-digit month, day, hour, minute
// and second (one to four digits of year); "t" or one space as separator; "z"
// and "UTC" in any case as offsets; U+2212 as the offset's minus; any run of
// ":" and white space between the offset's hours and minutes; and white space
// before each number, each "-" and ":", before the offset and after it. Only
// the first nine fraction digits count (truncated). Second 60 is a leap second.
// A signed year, an impossible date, or a missing offset fails. The one
// reader of every time field: the spelling endpoints write (digits by position
// up to the seconds) is read without the relaxations' scanning.
std::optional<Time> parse_time_text(std::string_view text);

} // namespace larkspire::contract
