/*
 * Parses a whole error reply body into ErrorBody through the generic read_body.
 */
#include "contract/records/error_body.hpp"

#include "contract/json/value_reader.hpp"

namespace larkspire::contract {

std::optional<ErrorBody> read_error_body(std::string_view body) {
  return read_body<ErrorBody>(body);
}

} // namespace larkspire::contract
