#pragma once
// Endpoint-supplied text made safe to show: control, invisible and
// direction-changing characters dropped, the length capped.

#include <string>
#include <string_view>

namespace larkspire::host {

// Drops U+0000–U+001F, U+007F–U+009F, U+200B–U+200F, U+202A–U+202E,
// U+2066–U+2069 and U+FEFF; a result of more than 160 characters becomes its
// first 159 and "…". Malformed UTF-8 becomes U+FFFD, so the result is always
// well-formed.
std::string sanitize_display_text(std::string_view text);

} // namespace larkspire::host
