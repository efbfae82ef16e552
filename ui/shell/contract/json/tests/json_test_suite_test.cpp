// Every parsing case of the JSONTestSuite through the well-formedness check
// that skipped values get: every y_ file accepted, every n_ file rejected,
// the i_ files without a crash.

#include "contract/json/json_cursor.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace larkspire::contract {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(JsonTestSuite, AcceptsEveryYesCaseAndRejectsEveryNoCase) {
  // The suite is not part of this repository: a clone without it skips this
  // test and says where it is looked for.
  const fs::path folder = fs::path(LARKSPIRE_JSON_TEST_SUITE_DIR) / "test_parsing";
  if (!fs::is_directory(folder))
    GTEST_SKIP() << "no JSONTestSuite: set LARKSPIRE_JSON_TEST_SUITE_DIR to a checkout of "
                    "JSONTestSuite, the folder that holds test_parsing (looked for "
                 << folder.string() << ")";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  int yes = 0;
  int no = 0;
  int either = 0;
  int either_accepted = 0;
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    const bool accepted = is_well_formed_json(read_file(path));
    if (name.starts_with("y_")) {
      ++yes;
      EXPECT_TRUE(accepted) << name;
    } else if (name.starts_with("n_")) {
      ++no;
      EXPECT_FALSE(accepted) << name;
    } else if (name.starts_with("i_")) {
      ++either;
      either_accepted += accepted ? 1 : 0;
    }
  }
  std::cout << "JSONTestSuite: " << yes << " y_ accepted, " << no << " n_ rejected, " << either
            << " i_ run (" << either_accepted << " accepted)\n";
  EXPECT_EQ(yes, 95);
  EXPECT_EQ(no, 188);
}

} // namespace
} // namespace larkspire::contract
