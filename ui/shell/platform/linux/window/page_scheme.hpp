#pragma once
// Serves the embedded page files under the application's own scheme.

#include "platform/app_context.hpp"

#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {

// Registers the scheme on the context as secure and CORS-enabled. `context`
// must outlive the web context.
void register_page_scheme(WebKitWebContext* web_context, const AppContext& context);

} // namespace larkspire::platform::linux_backend
