#pragma once
// The values that embed_page.py generates from the page build and the
// application's identity file.

#include "platform/app_context.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace larkspire::host::generated {

extern const std::string_view product_name;
extern const std::string_view version_text;
extern const std::string_view identifier;
extern const std::string_view package_name;
extern const std::string_view package_description;
// Where the page's built files come from, relative to the host's sources.
extern const std::string_view frontend_dist;
// The installer's icon files (paths only; not in the program).
extern const std::array<std::string_view, 5> installer_icons;
extern const std::string_view content_security_policy;
// "'sha256-" + base64 of the script bundle's SHA-256 + "'".
extern const std::string_view document_script_hash;
// The document, the script bundle, the style sheet and the two fonts.
extern const std::array<platform::PageFile, 5> page_files;
extern const std::span<const std::uint8_t, platform::window_icon_bytes> default_window_icon;
// The application's icon, larger (side x side RGBA), for notifications where
// the icon theme has none of its name.
extern const int application_icon_side;
extern const std::span<const std::uint8_t> application_icon;

} // namespace larkspire::host::generated
