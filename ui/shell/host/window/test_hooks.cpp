/*
 * Returns the text of the file named by LARKSPIRE_TEST_SCRIPT when the build defines
 * LARKSPIRE_TEST_HOOKS, and nothing otherwise.
 */
#include "host/window/test_hooks.hpp"

#ifdef LARKSPIRE_TEST_HOOKS
#include <cstdlib>
#include <fstream>
#include <sstream>
#endif

namespace larkspire::host {

std::optional<std::string> test_page_script() {
#ifdef LARKSPIRE_TEST_HOOKS
  const char* path = std::getenv("LARKSPIRE_TEST_SCRIPT");
  // An unset or empty variable, or a file that can't be opened, gives nothing rather than an
  // error.
  if (path == nullptr || *path == '\0') return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // The whole file is read in binary mode, so its bytes reach the page unchanged.
  text << file.rdbuf();
  return text.str();
#else
  return std::nullopt;
#endif
}

} // namespace larkspire::host
