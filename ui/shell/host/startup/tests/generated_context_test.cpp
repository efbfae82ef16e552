// The context the program builds at start carries every value of the
// application's identity file, beside the page files and the window icon.
#include "host/startup/generated_context.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace larkspire::host {
namespace {

// Parses the identity file named by LARKSPIRE_IDENTITY_FILE as JSON and compares each text field
// of the built context with the file's value. Each check streams its key, so a failure names the
// field.
TEST(GeneratedContext, CarriesEveryValueOfTheIdentityFile) {
  std::ifstream file(LARKSPIRE_IDENTITY_FILE);
  const auto identity = nlohmann::json::parse(file);
  const platform::AppContext context = generated_context();

  const std::pair<const char*, std::string_view> texts[] = {
      {"product_name", context.product_name},
      {"identifier", context.identifier},
      {"package_name", context.package_name},
      {"package_description", context.package_description},
      {"frontend_dist", context.frontend_dist},
      {"content_security_policy", context.content_security_policy},
  };
  for (const auto& [key, value] : texts) {
    EXPECT_EQ(value, identity.at(key).get<std::string>()) << key;
  }
  // Pins the file's version text, so the expected parsed numbers below can be written out.
  EXPECT_EQ(identity.at("version"), "0.1.0");
  EXPECT_EQ(context.version, (platform::SemanticVersion{0, 1, 0}));
  EXPECT_EQ(
      std::vector<std::string>(context.installer_icons.begin(), context.installer_icons.end()),
      identity.at("installer_icons").get<std::vector<std::string>>());

  // 53 characters: 8 for "'sha256-", 44 of base64 for a 32-byte digest, and the closing quote.
  EXPECT_EQ(context.document_script_hash.size(), 53U);
  EXPECT_TRUE(context.document_script_hash.starts_with("'sha256-"));
  // Five files, matching the size of the generated page_files array.
  EXPECT_EQ(context.files.size(), 5U);
  EXPECT_EQ(context.default_window_icon.size(), platform::window_icon_bytes);
}

} // namespace
} // namespace larkspire::host
