/*
 * Maps each EndpointError to its fixed text, and maps the endpoint's reported error classes to
 * EndpointError codes.
 */
#include "endpoint/endpoint_error.hpp"

namespace larkspire::endpoint {

std::string_view error_text(EndpointError error) {
  switch (error) {
  case EndpointError::no_endpoint:
    return "no-endpoint";
  case EndpointError::refused:
    return "refused";
  case EndpointError::denied:
    return "denied";
  case EndpointError::incompatible:
    return "incompatible";
  case EndpointError::unidentified:
    return "unidentified";
  }
  // Reached only for a value outside the declared enumerators, for example one cast from an
  // out-of-range integer.
  return "refused";
}

EndpointError error_of_class(contract::ErrorClass error_class) {
  switch (error_class) {
  case contract::ErrorClass::denied:
    return EndpointError::denied;
  case contract::ErrorClass::unidentified:
    return EndpointError::unidentified;
  case contract::ErrorClass::incompatible:
    return EndpointError::incompatible;
  }
  // Any class not listed above becomes refused.
  return EndpointError::refused;
}

} // namespace larkspire::endpoint
