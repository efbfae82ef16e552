// The contract records' top-level readers under the fuzzer. Each reader gets
// the body as it is; a readable body must also give page JSON that parses,
// holds no null, and reads back to the same page JSON.

#include "contract/page/page_json.hpp"
#include "contract/records/error_body.hpp"
#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"
#include "fuzz_targets.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace larkspire::contract::fuzz {
namespace {

bool has_null(const nlohmann::json& value) {
  if (value.is_null()) return true;
  if (value.is_structured()) {
    for (const auto& element : value) {
      if (has_null(element)) return true;
    }
  }
  return false;
}

void check_page_json(const std::string& page) {
  const auto parsed = nlohmann::json::parse(page, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || has_null(parsed)) __builtin_trap();
}

// Page JSON is itself a readable body of its record, except for years outside
// 0 to 9999, which it writes signed; when it reads, it must give itself.
template <class Read, class Write>
void check(std::string_view body, Read read, Write write) {
  const auto record = read(body);
  if (!record) return;
  const std::string page = write(*record);
  check_page_json(page);
  if (const auto again = read(page); again && write(*again) != page) __builtin_trap();
}

} // namespace

void fuzz_record_readers(std::string_view body) {
  check(body, read_status_snapshot, write_status_snapshot);
  check(body, read_findings_response_body, write_findings_response_body);
  check(body, read_scan_accepted_body, write_scan_accepted_body);
  check(body, read_scan_progress_body, write_scan_progress_body);
  // The error body never reaches the page; it only has to read or fail.
  static_cast<void>(read_error_body(body));
}

} // namespace larkspire::contract::fuzz
