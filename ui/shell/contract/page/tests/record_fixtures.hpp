#pragma once
// Fixture bodies of the contract records (testdata/) and the road from a body
// to the page's JSON for each top-level record.

#include "contract/page/page_json.hpp"
#include "contract/records/enumerations.hpp"
#include "contract/records/error_body.hpp"
#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace larkspire::contract::testing {

inline std::string read_testdata(std::string_view name) {
  std::ifstream file(std::string(LARKSPIRE_CONTRACT_TESTDATA) + "/" + std::string(name),
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The expected page JSON files end with a line feed for the command-line tool.
inline std::string read_page_testdata(std::string_view name) {
  std::string text = read_testdata(name);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

using PageRoad = std::optional<std::string> (*)(std::string_view body);

inline std::optional<std::string> snapshot_page(std::string_view body) {
  const auto record = read_status_snapshot(body);
  if (!record) return std::nullopt;
  return write_status_snapshot(*record);
}

inline std::optional<std::string> findings_page(std::string_view body) {
  const auto record = read_findings_response_body(body);
  if (!record) return std::nullopt;
  return write_findings_response_body(*record);
}

inline std::optional<std::string> scan_accepted_page(std::string_view body) {
  const auto record = read_scan_accepted_body(body);
  if (!record) return std::nullopt;
  return write_scan_accepted_body(*record);
}

inline std::optional<std::string> scan_progress_page(std::string_view body) {
  const auto record = read_scan_progress_body(body);
  if (!record) return std::nullopt;
  return write_scan_progress_body(*record);
}

// An error body never reaches the page; this stands in for it in the tests.
inline std::optional<std::string> error_text(std::string_view body) {
  const auto record = read_error_body(body);
  if (!record) return std::nullopt;
  return std::string(word_of(record->class_)) + (record->detail ? " with detail " : "") +
         record->detail.value_or("");
}

} // namespace larkspire::contract::testing
