/*
 * Holds one sensor's state and counters as decoded from a snapshot list element, with the trait
 * that gives the generic reader its keys, kinds and order.
 */
#pragma once
// One element of the snapshot's `sensors` list.

#include "contract/json/record_fields.hpp"
#include "contract/json/values.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace larkspire::contract {

struct SensorStatus {
  std::string sensor;
  bool collecting = false;
  std::optional<std::string> reason;
  std::uint64_t events_observed = 0;
  std::uint64_t native_dropped = 0;
  // The two defaulted counters read as 0 when their key is absent, but null for either makes the
  // element, and so the whole snapshot, unreadable.
  std::uint64_t records_undecoded = 0;
  std::uint64_t records_refused = 0;
  std::optional<Time> last_event_at;

  friend bool operator==(const SensorStatus&, const SensorStatus&) = default;
};

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<SensorStatus> {
  // Lenient: unknown keys in an element are skipped instead of failing the snapshot.
  static constexpr Policy policy = Policy::lenient;
  // last_event_at is optional and last, so the array form needs all eight elements, the defaulted
  // counters included.
  static constexpr auto fields = std::make_tuple(
      field<&SensorStatus::sensor>("sensor", FieldKind::required),
      field<&SensorStatus::collecting>("collecting", FieldKind::required),
      field<&SensorStatus::reason>("reason", FieldKind::optional),
      field<&SensorStatus::events_observed>("events_observed", FieldKind::required),
      field<&SensorStatus::native_dropped>("native_dropped", FieldKind::required),
      field<&SensorStatus::records_undecoded>("records_undecoded", FieldKind::defaulted),
      field<&SensorStatus::records_refused>("records_refused", FieldKind::defaulted),
      field<&SensorStatus::last_event_at>("last_event_at", FieldKind::optional));
};

} // namespace larkspire::contract
