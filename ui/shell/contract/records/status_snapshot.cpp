/*
 * Reads a whole snapshot reply body with the generic reader, driven by
 * RecordTraits<StatusSnapshot>.
 */
#include "contract/records/status_snapshot.hpp"

#include "contract/json/value_reader.hpp"

namespace larkspire::contract {

std::optional<StatusSnapshot> read_status_snapshot(std::string_view body) {
  return read_body<StatusSnapshot>(body);
}

} // namespace larkspire::contract
