#include "platform/page_serving.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace larkspire::platform {
namespace {

TEST(PageServing, OnlyTheApplicationsOriginCounts) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"larkspire://app/index.html", true},
      {"larkspire://app/", true},
      {"larkspire://app", false},
      {"larkspire://app.example/index.html", false},
      {"larkspire://apps/index.html", false},
      {"larkspire://other/index.html", false},
      {"https://app/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [url, ours] : cases)
    EXPECT_EQ(is_app_url(url), ours) << url;
  EXPECT_EQ(app_url("index.html"), "larkspire://app/index.html");
}

TEST(PageServing, RequestPathsFindTheirFileExactly) {
  // Only the path lookup is tested, so both files share a one-byte body.
  const std::array<std::uint8_t, 1> byte{0};
  const std::array<PageFile, 2> files = {
      PageFile{"/index.html", "text/html; charset=utf-8", byte},
      PageFile{"/assets/index-a1.js", "text/javascript; charset=utf-8", byte},
  };
  EXPECT_EQ(find_page_file(files, "/index.html"), &files[0]);
  EXPECT_EQ(find_page_file(files, "/assets/index-a1.js"), &files[1]);
  // Nothing is normalised: a different case, a missing leading slash, a ".." segment and a
  // directory path all return nullptr.
  for (auto path : {"/", "", "index.html", "/INDEX.HTML", "/assets/../index.html", "/assets/"}) {
    EXPECT_EQ(find_page_file(files, path), nullptr) << path;
  }
}

TEST(PageServing, TheHashSourceJoinsTheScriptDirectiveOnly) {
  const std::string hash = "'sha256-AAAA'";
  // script-src-elem is not treated as script-src; when no script-src exists, a new one holding
  // only the hash is added after the existing directives.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"default-src 'none'; script-src 'self'; style-src 'self'",
       "default-src 'none'; script-src 'self' 'sha256-AAAA'; style-src 'self'"},
      {"script-src 'self'", "script-src 'self' 'sha256-AAAA'"},
      {"default-src 'none'; script-src-elem 'self'",
       "default-src 'none'; script-src-elem 'self'; script-src 'sha256-AAAA'"},
      {"default-src 'none'", "default-src 'none'; script-src 'sha256-AAAA'"},
  };
  for (const auto& [policy, header] : cases) {
    EXPECT_EQ(document_policy_header(policy, hash), header) << policy;
  }
}

} // namespace
} // namespace larkspire::platform
