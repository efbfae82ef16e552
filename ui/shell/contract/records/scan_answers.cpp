/*
 * Reads both scan reply bodies with the generic body reader, which the records' RecordTraits
 * drive; an unreadable body gives none.
 */
#include "contract/records/scan_answers.hpp"

#include "contract/json/value_reader.hpp"

namespace larkspire::contract {

std::optional<ScanAcceptedBody> read_scan_accepted_body(std::string_view body) {
  return read_body<ScanAcceptedBody>(body);
}

std::optional<ScanProgressBody> read_scan_progress_body(std::string_view body) {
  return read_body<ScanProgressBody>(body);
}

} // namespace larkspire::contract
