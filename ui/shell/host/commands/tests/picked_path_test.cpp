/*
 * Tests how a picker's result becomes path text. path_of_file_url turns a file URL into a local
 * absolute path or gives nothing. utf8_or_replacement repairs bytes that are not valid UTF-8.
 * picked_path_text applies both to each kind of picker result.
 */
#include "host/commands/picked_path.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::host {
namespace {

// The only hosts accepted are an empty one and "localhost" in any letter case. Another host, no
// path, a relative path, a non-file scheme or an escape that decodes to a NUL byte gives nullopt,
// while a lone or broken percent escape stays as written.
TEST(PickedPath, FileUrlsBecomeLocalPaths) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"file:///home/user/a.txt", "/home/user/a.txt"},
      {"FILE:///x", "/x"},
      {"file://localhost/etc/hosts", "/etc/hosts"},
      {"file://LocalHost/etc", "/etc"},
      {"file:/tmp/x", "/tmp/x"},
      {"file:///tmp/%E2%9C%93%2f", "/tmp/\xE2\x9C\x93/"},
      {"file:///tmp/100%", "/tmp/100%"}, // a lone percent sign stays
      {"file:///tmp/%zz", "/tmp/%zz"},   // so does a broken escape
      {"file:///tmp/a?b#c", "/tmp/a"},   // query and fragment are no part of a path
      {"file://host/share/x", std::nullopt},
      {"file://", std::nullopt},
      {"file://localhost", std::nullopt},
      {"file:relative", std::nullopt},
      {"file:///tmp/%00x", std::nullopt},
      {"http://localhost/x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [uri, path] : cases) {
    // Names the URI of a failing row, since the loop otherwise hides which one failed.
    SCOPED_TRACE(uri);
    EXPECT_EQ(path_of_file_url(uri), path);
  }
}

// The replacement counts show that each byte of a rejected sequence is replaced on its own: the
// overlong pair gives two replacements and the encoded surrogate three.
TEST(PickedPath, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/plain", "/plain"},
      {"/\xC3\xA9t\xC3\xA9", "/\xC3\xA9t\xC3\xA9"},
      {"/\xF0\x9F\x98\x80", "/\xF0\x9F\x98\x80"},
      {"/\xFF", "/\xEF\xBF\xBD"},
      {"/\xC3", "/\xEF\xBF\xBD"},                                 // truncated
      {"/\xC0\xAF", "/\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
      {"/\xED\xA0\x80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // encoded surrogate
      {"/\xF4\x90\x80\x80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(utf8_or_replacement(bytes), text);
  }
}

// An empty path and a URI of another scheme both give nullopt, but a file URL whose decoded bytes
// are not UTF-8 still gives a path, with the bad byte replaced.
TEST(PickedPath, NothingUsableGivesNoPath) {
  EXPECT_EQ(picked_path_text(platform::PickedNothing{}), std::nullopt);
  EXPECT_EQ(picked_path_text(platform::PickedPath{""}), std::nullopt);
  EXPECT_EQ(picked_path_text(platform::PickedUri{"recent:///x"}), std::nullopt);
  EXPECT_EQ(picked_path_text(platform::PickedUri{"file:///a%FF"}), "/a\xEF\xBF\xBD");
}

} // namespace
} // namespace larkspire::host
