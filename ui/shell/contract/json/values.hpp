#pragma once
// The contract's value types beside the plain ones (text is std::string,
// counters are std::uint64_t / std::uint32_t, flags are bool).

#include <array>
#include <compare>
#include <cstdint>

namespace larkspire::contract {

// A UTC instant with nanosecond resolution. The offset of the text it was read
// from is not kept. A leap second (second 60) is kept apart so that it can be
// written back as second 60: `seconds` then counts the instant of second 59
// and `leap_second` is set.
struct Time {
  std::int64_t seconds = 0;      // since 1970-01-01T00:00:00Z, proleptic Gregorian
  std::uint32_t nanoseconds = 0; // 0 to 999999999
  bool leap_second = false;

  friend constexpr auto operator<=>(const Time&, const Time&) = default;
};

// A 128-bit identifier in network byte order (the order of its hex digits).
struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;
};

} // namespace larkspire::contract
