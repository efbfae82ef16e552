#pragma once
// What the framework needs to know about the application it runs: its
// identity, where its page and installer icons come from, the page files it
// serves from memory, the policy those files are served under and the default
// window icon. Plain data; the program's values are generated at build time.

#include <cstdint>
#include <span>
#include <string_view>

namespace larkspire::platform {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;

  friend constexpr bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// One embedded file, answered under its path key ("/index.html",
// "/assets/...") with its bytes and content type.
struct PageFile {
  std::string_view path;
  std::string_view content_type;
  std::span<const std::uint8_t> bytes;
};

inline constexpr int window_icon_side = 16;
inline constexpr std::size_t window_icon_bytes = std::size_t{16} * 16 * 4;

struct AppContext {
  std::string_view product_name;
  SemanticVersion version;
  std::string_view identifier;
  std::string_view package_name;
  std::string_view package_description;
  // Where the page's built files come from, relative to the host's sources.
  std::string_view frontend_dist;
  // The installer's icon files: paths only, the images are not in the program.
  std::span<const std::string_view> installer_icons;
  // The policy as the document states it, and the script hash source the
  // framework adds to its script-src when it answers the document.
  std::string_view content_security_policy;
  std::string_view document_script_hash;
  std::span<const PageFile> files;
  // Red, green, blue, alpha per pixel, rows from top to bottom.
  std::span<const std::uint8_t> default_window_icon;
};

} // namespace larkspire::platform
