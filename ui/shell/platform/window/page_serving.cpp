/*
 * Builds and recognizes URLs of the application's own origin, finds the page file for a request
 * path, and writes the document's policy header.
 */
#include "platform/page_serving.hpp"

namespace larkspire::platform {

std::string app_url(std::string_view page) {
  std::string url(app_origin);
  url.push_back('/');
  url.append(page);
  return url;
}

bool is_app_url(std::string_view url) {
  // The origin must end right there: "larkspire://app.evil/" is another host.
  return url.starts_with(app_origin) && url.size() > app_origin.size() &&
         url[app_origin.size()] == '/';
}

const PageFile* find_page_file(std::span<const PageFile> files, std::string_view path) {
  for (const auto& file : files) {
    // The first file whose path is exactly equal wins.
    if (file.path == path) return &file;
  }
  return nullptr;
}

std::string document_policy_header(std::string_view policy, std::string_view script_hash) {
  std::string out;
  bool added = false;
  std::size_t start = 0;
  // The <= lets an empty policy, or one ending in ';', still make one pass for its last, empty
  // directive.
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view directive = policy.substr(start, end - start);
    out.append(directive);
    std::string_view trimmed =
        directive.substr(std::min(directive.find_first_not_of(' '), directive.size()));
    // Only the first script-src directive takes the hash; e.g. "script-src 'self' ;img-src *"
    // becomes "script-src 'self' HASH;img-src *".
    if (!added && (trimmed == "script-src" || trimmed.starts_with("script-src "))) {
      // Trailing blanks of the directive stay where they were.
      while (!out.empty() && out.back() == ' ')
        out.pop_back();
      out.append(" ").append(script_hash);
      added = true;
    }
    if (end == policy.size()) break;
    out.push_back(';');
    start = end + 1;
  }
  // With no script-src directive one is appended: "default-src 'self'" becomes "default-src
  // 'self'; script-src HASH".
  if (!added) out.append("; script-src ").append(script_hash);
  return out;
}

} // namespace larkspire::platform
