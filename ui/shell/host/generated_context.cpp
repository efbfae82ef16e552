/*
 * Builds the application context from the generated constants. The version text is parsed first,
 * and a text that does not parse ends the process.
 */
#include "host/generated_context.hpp"

#include "host/generated_page.hpp"
#include "host/semantic_version.hpp"
#include "platform/fatal.hpp"

#include <string>

namespace larkspire::host {

platform::AppContext generated_context() {
  auto version = parse_semantic_version(generated::version_text);
  // The context holds only a parsed version, so a bad generated text is fatal rather than
  // returned.
  if (!version) {
    platform::fatal("the application version " + std::string(generated::version_text) +
                    " is not a semantic version");
  }
  return platform::AppContext{
      generated::product_name,         *version,
      generated::identifier,           generated::package_name,
      generated::package_description,  generated::content_security_policy,
      generated::document_script_hash, generated::page_files,
      generated::default_window_icon,
  };
}

} // namespace larkspire::host
