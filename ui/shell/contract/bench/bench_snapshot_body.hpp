#pragma once
// A large, readable status snapshot body for the benchmark: many sensors,
// capability entries and loss entries, escapes and offsets in some texts.

#include <cstddef>
#include <string>

namespace larkspire::contract::bench {

// A body of at least `min_bytes` bytes, compact as the endpoint writes it.
std::string make_snapshot_body(std::size_t min_bytes);

} // namespace larkspire::contract::bench
