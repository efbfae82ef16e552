/*
 * Parses a whole findings reply body into FindingsResponseBody through the generic read_body.
 */
#include "contract/records/findings.hpp"

#include "contract/json/value_reader.hpp"

namespace larkspire::contract {

std::optional<FindingsResponseBody> read_findings_response_body(std::string_view body) {
  return read_body<FindingsResponseBody>(body);
}

} // namespace larkspire::contract
