#pragma once
// What the watcher reads from one status snapshot: the detection counters and
// the capability entries. Kept apart from the full record so that the rules
// built on it are tested from small tables.

#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace larkspire::host {

// Why a read failed, in the order of the endpoint's five error codes.
enum class ReadFailure : std::uint8_t { no_endpoint, refused, denied, incompatible, unidentified };

struct DetectionCounts {
  std::uint64_t indicators_loaded = 0;
  std::uint64_t matches = 0;
  std::uint64_t findings = 0;
  std::uint64_t matches_actionable = 0;
};

struct CapabilityReading {
  contract::CapabilityName capability = contract::CapabilityName::unknown;
  contract::CapabilityState state = contract::CapabilityState::unknown;
  std::optional<std::string> reason;
};

struct StatusReading {
  DetectionCounts detection;
  std::vector<CapabilityReading> capabilities; // the endpoint's order
};

using ReadResult = std::expected<StatusReading, ReadFailure>;

// Where the watcher gets one reading: one request, no time-out, no retry.
class StatusSource {
public:
  virtual ~StatusSource() = default;
  virtual ReadResult read_status() = 0;
};

} // namespace larkspire::host
