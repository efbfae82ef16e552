/*
 * Each writer passes its record to write_page_json, which streams compact JSON with keys in
 * ascending byte order and leaves out optional fields that hold no value.
 */
#include "contract/page_json.hpp"

namespace larkspire::contract {

std::string write_status_snapshot(const StatusSnapshot& snapshot) {
  return write_page_json(snapshot);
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
