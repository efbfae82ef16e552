#pragma once
// Test-only automation, compiled in with LARKSPIRE_TEST_HOOKS: the end-to-end
// tests hand the page a script of their own through LARKSPIRE_TEST_SCRIPT.

#include <optional>
#include <string>

namespace larkspire::host {

// The test script to run after the bridge; always nothing in a shipped build.
std::optional<std::string> test_page_script();

} // namespace larkspire::host
