/*
 * Builds the platform AppContext from the generated identity and page constants. The version text
 * is parsed first, and a text that is not a semantic version ends the process through
 * platform::fatal.
 */
#include "host/startup/generated_context.hpp"

#include "host/startup/generated_page.hpp"
#include "host/startup/semantic_version.hpp"
#include "platform/fatal.hpp"

#include <string>

namespace larkspire::host {

platform::AppContext generated_context() {
  auto version = parse_semantic_version(generated::version_text);
  if (!version) {
    platform::fatal("the application version " + std::string(generated::version_text) +
                    " is not a semantic version");
  }
  // Named initializers tie each generated value to its field by name. They must follow
  // AppContext's member order, so a mismatch fails to compile instead of swapping two string
  // views.
  return platform::AppContext{
      .product_name = generated::product_name,
      .version = *version,
      .identifier = generated::identifier,
      .package_name = generated::package_name,
      .package_description = generated::package_description,
      .frontend_dist = generated::frontend_dist,
      .installer_icons = generated::installer_icons,
      .content_security_policy = generated::content_security_policy,
      .document_script_hash = generated::document_script_hash,
      .files = generated::page_files,
      .default_window_icon = generated::default_window_icon,
  };
}

} // namespace larkspire::host
