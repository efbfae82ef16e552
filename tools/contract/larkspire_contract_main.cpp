// larkspire-contract RECORD < body
//
// Reads one endpoint body from standard input exactly as received (binary,
// NUL bytes kept) and prints the page's JSON of it on standard output (exit
// 0), or "unreadable" on standard error (exit 1). RECORD is one of snapshot,
// findings, scan-accepted, scan-progress, error. The error body never reaches
// the page, so for it the tool prints the class word only.

#include "contract/page/page_json.hpp"
#include "contract/records/enumerations.hpp"
#include "contract/records/error_body.hpp"
#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace larkspire::contract;

std::optional<std::string> page_json_of(std::string_view record, std::string_view body) {
  if (record == "snapshot") {
    if (auto r = read_status_snapshot(body)) return write_status_snapshot(*r);
  } else if (record == "findings") {
    if (auto r = read_findings_response_body(body)) return write_findings_response_body(*r);
  } else if (record == "scan-accepted") {
    if (auto r = read_scan_accepted_body(body)) return write_scan_accepted_body(*r);
  } else if (record == "scan-progress") {
    if (auto r = read_scan_progress_body(body)) return write_scan_progress_body(*r);
  } else if (record == "error") {
    if (auto r = read_error_body(body)) {
      std::string out = "{\"class\":";
      append_json_string(out, word_of(r->class_));
      out += "}";
      return out;
    }
  }
  return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
  const std::string_view usage =
      "usage: larkspire-contract snapshot|findings|scan-accepted|scan-progress|error < body\n";
  if (argc != 2) {
    std::cerr << usage;
    return 2;
  }
  const std::string_view record = argv[1];
  if (record != "snapshot" && record != "findings" && record != "scan-accepted" &&
      record != "scan-progress" && record != "error") {
    std::cerr << usage;
    return 2;
  }
  std::ios::sync_with_stdio(false);
  const std::string body{std::istreambuf_iterator<char>(std::cin),
                         std::istreambuf_iterator<char>()};
  const auto json = page_json_of(record, body);
  if (!json) {
    std::cerr << "unreadable\n";
    return 1;
  }
  std::cout << *json << '\n';
  return std::cout.flush() ? 0 : 1;
}
