#include "contract/page/page_json.hpp"

namespace larkspire::contract {

std::string write_status_snapshot(const StatusSnapshot& snapshot) {
  // Each sensor or loss entry takes less than 256 bytes unless its texts are long.
  return write_page_json(snapshot, 4096 + 256 * (snapshot.sensors.size() + snapshot.loss.size()));
}

std::string write_findings_response_body(const FindingsResponseBody& body) {
  return write_page_json(body);
}

std::string write_scan_accepted_body(const ScanAcceptedBody& body) {
  return write_page_json(body);
}

std::string write_scan_progress_body(const ScanProgressBody& body) {
  return write_page_json(body);
}

} // namespace larkspire::contract
