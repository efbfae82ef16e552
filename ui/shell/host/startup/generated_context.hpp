#pragma once
// The application context built from the generated page files and identity.

#include "platform/app_context.hpp"

namespace larkspire::host {

// A version that is not a semantic version is a broken invariant: fatal.
platform::AppContext generated_context();

} // namespace larkspire::host
