#pragma once
// The five ways an endpoint request fails, with their fixed texts, and how the
// endpoint's own error classes become them.

#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <string_view>

namespace larkspire::endpoint {

// Declaration order is the codes' order; a failure carries nothing else.
enum class EndpointError : std::uint8_t {
  no_endpoint,
  refused,
  denied,
  incompatible,
  unidentified
};

// "no-endpoint", "refused", "denied", "incompatible" or "unidentified".
std::string_view error_text(EndpointError error);

// The code of an error reply's class.
EndpointError error_of_class(contract::ErrorClass error_class);

} // namespace larkspire::endpoint
