#pragma once
// How the page files are addressed and answered under the application's own
// scheme: larkspire://app/PATH.

#include "platform/app_context.hpp"

#include <span>
#include <string>
#include <string_view>

namespace larkspire::platform {

inline constexpr std::string_view app_scheme = "larkspire";
inline constexpr std::string_view app_origin = "larkspire://app";

// "index.html" -> "larkspire://app/index.html".
std::string app_url(std::string_view page);

// True for documents of the application's own origin, and only those.
bool is_app_url(std::string_view url);

// The file answered for a request path ("/index.html", "/assets/..."); null
// when there is none.
const PageFile* find_page_file(std::span<const PageFile> files, std::string_view path);

// The policy header of the document: the document's own policy with the
// script hash source added to its script-src directive.
std::string document_policy_header(std::string_view policy, std::string_view script_hash);

} // namespace larkspire::platform
