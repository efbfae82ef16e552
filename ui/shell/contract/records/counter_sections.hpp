/*
 * Declares five counter sections of the snapshot and their lenient field tables. Each record reads
 * from an object or from an array in field order. Required fields must be present. Defaulted
 * fields keep their member default, usually 0, when absent. An array shorter than its last
 * required field is unreadable.
 */
#pragma once
// The snapshot's identity, network, detection, delivery and projection
// sections: counters with a few texts and times.

#include "contract/json/record_fields.hpp"
#include "contract/json/values.hpp"
#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace larkspire::contract {

struct IdentityStatus {
  std::uint64_t parents_resolved = 0;
  std::uint64_t pid_reused = 0;
  std::uint64_t orphaned = 0;
  std::uint64_t snapshots = 0;
  // Defaulted, like the two counters after it, so an older array of only the first three elements
  // still reads.
  std::uint64_t snapshot_unavailable = 0;
  std::uint64_t corrections_emitted = 0;

  friend bool operator==(const IdentityStatus&, const IdentityStatus&) = default;
};

struct NetworkStatus {
  std::uint64_t flows_observed = 0;
  std::uint64_t flows_snapshot = 0;
  std::uint64_t flows_tuple_reused = 0;
  std::uint64_t flows_ended = 0;
  std::uint64_t flows_attributed = 0;
  std::uint64_t flows_attribution_resolved = 0;
  std::uint64_t flows_attribution_stale = 0;
  std::uint64_t flows_attribution_unknown = 0;
  // Required although it sits among defaulted fields, so an array form must reach this ninth
  // position to be readable.
  std::uint64_t records_undecoded = 0;
  std::uint64_t flows_unqualified = 0;
  std::uint64_t flows_undecodable = 0;

  friend bool operator==(const NetworkStatus&, const NetworkStatus&) = default;
};

struct DetectionStatus {
  std::uint64_t indicators_loaded = 0;
  std::uint64_t matches = 0;
  std::uint64_t rules_loaded = 0;
  std::uint64_t findings = 0;
  std::uint64_t rules_undecided = 0;
  // Defaulted rather than optional in the table. With no value, this field is left off the page.
  std::optional<std::string> generation;
  std::optional<Time> activated_at;
  // Required and last, so a detection array of seven elements is unreadable. Its value is never
  // compared with `matches`: 5 actionable out of 1 match is kept as is.
  std::uint64_t matches_actionable = 0;

  friend bool operator==(const DetectionStatus&, const DetectionStatus&) = default;
};

struct DeliveryStatus {
  std::string profile;
  // A destination word the reader does not know becomes unknown here, not a failure.
  DeliveryDestination destination = DeliveryDestination::unknown;
  std::optional<Time> last_attempt_at;
  std::optional<Time> last_success_at;
  std::uint64_t batches_sent = 0;
  std::uint64_t batches_retried = 0;
  std::uint64_t records_accepted = 0;
  std::uint64_t records_rejected = 0;
  // The only 32-bit counter in this section; 2^32 makes the snapshot unreadable, while the same
  // value fits in batches_sent.
  std::uint32_t consecutive_failures = 0;
  std::uint64_t malformed_acks = 0;
  std::uint64_t consecutive_acks_without_release = 0;

  friend bool operator==(const DeliveryStatus&, const DeliveryStatus&) = default;
};

struct ProjectionStatus {
  // May be the empty string; an empty hash is written to the page as "".
  std::string policy_hash;
  std::uint64_t records_input = 0;
  std::uint64_t records_projected = 0;
  std::uint64_t records_withheld = 0;
  std::uint64_t records_redacted = 0;
  std::uint64_t records_truncated = 0;

  friend bool operator==(const ProjectionStatus&, const ProjectionStatus&) = default;
};

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<IdentityStatus> {
  // Lenient: unknown words become unknown. Numbers that do not fit their member still fail the
  // reading.
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields = std::make_tuple(
      field<&IdentityStatus::parents_resolved>("parents_resolved", FieldKind::required),
      field<&IdentityStatus::pid_reused>("pid_reused", FieldKind::required),
      field<&IdentityStatus::orphaned>("orphaned", FieldKind::required),
      field<&IdentityStatus::snapshots>("snapshots", FieldKind::defaulted),
      field<&IdentityStatus::snapshot_unavailable>("snapshot_unavailable", FieldKind::defaulted),
      field<&IdentityStatus::corrections_emitted>("corrections_emitted", FieldKind::defaulted));
};

template <>
struct RecordTraits<NetworkStatus> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields = std::make_tuple(
      field<&NetworkStatus::flows_observed>("flows_observed", FieldKind::required),
      field<&NetworkStatus::flows_snapshot>("flows_snapshot", FieldKind::required),
      field<&NetworkStatus::flows_tuple_reused>("flows_tuple_reused", FieldKind::required),
      field<&NetworkStatus::flows_ended>("flows_ended", FieldKind::required),
      field<&NetworkStatus::flows_attributed>("flows_attributed", FieldKind::defaulted),
      field<&NetworkStatus::flows_attribution_resolved>("flows_attribution_resolved",
                                                        FieldKind::defaulted),
      field<&NetworkStatus::flows_attribution_stale>("flows_attribution_stale",
                                                     FieldKind::defaulted),
      field<&NetworkStatus::flows_attribution_unknown>("flows_attribution_unknown",
                                                       FieldKind::defaulted),
      field<&NetworkStatus::records_undecoded>("records_undecoded", FieldKind::required),
      field<&NetworkStatus::flows_unqualified>("flows_unqualified", FieldKind::defaulted),
      field<&NetworkStatus::flows_undecodable>("flows_undecodable", FieldKind::defaulted));
};

template <>
struct RecordTraits<DetectionStatus> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields = std::make_tuple(
      field<&DetectionStatus::indicators_loaded>("indicators_loaded", FieldKind::required),
      field<&DetectionStatus::matches>("matches", FieldKind::required),
      field<&DetectionStatus::rules_loaded>("rules_loaded", FieldKind::defaulted),
      field<&DetectionStatus::findings>("findings", FieldKind::defaulted),
      field<&DetectionStatus::rules_undecided>("rules_undecided", FieldKind::defaulted),
      field<&DetectionStatus::generation>("generation", FieldKind::defaulted),
      field<&DetectionStatus::activated_at>("activated_at", FieldKind::defaulted),
      field<&DetectionStatus::matches_actionable>("matches_actionable", FieldKind::required));
};

template <>
struct RecordTraits<DeliveryStatus> {
  static constexpr Policy policy = Policy::lenient;
  // The two times are marked optional, not defaulted; with no value they are left off the page.
  static constexpr auto fields = std::make_tuple(
      field<&DeliveryStatus::profile>("profile", FieldKind::required),
      field<&DeliveryStatus::destination>("destination", FieldKind::required),
      field<&DeliveryStatus::last_attempt_at>("last_attempt_at", FieldKind::optional),
      field<&DeliveryStatus::last_success_at>("last_success_at", FieldKind::optional),
      field<&DeliveryStatus::batches_sent>("batches_sent", FieldKind::required),
      field<&DeliveryStatus::batches_retried>("batches_retried", FieldKind::required),
      field<&DeliveryStatus::records_accepted>("records_accepted", FieldKind::required),
      field<&DeliveryStatus::records_rejected>("records_rejected", FieldKind::required),
      field<&DeliveryStatus::consecutive_failures>("consecutive_failures", FieldKind::required),
      field<&DeliveryStatus::malformed_acks>("malformed_acks", FieldKind::defaulted),
      field<&DeliveryStatus::consecutive_acks_without_release>("consecutive_acks_without_release",
                                                               FieldKind::defaulted));
};

template <>
struct RecordTraits<ProjectionStatus> {
  static constexpr Policy policy = Policy::lenient;
  // Every field is required, so a projection array needs all six elements, as in ["",0,0,0,0,0].
  static constexpr auto fields = std::make_tuple(
      field<&ProjectionStatus::policy_hash>("policy_hash", FieldKind::required),
      field<&ProjectionStatus::records_input>("records_input", FieldKind::required),
      field<&ProjectionStatus::records_projected>("records_projected", FieldKind::required),
      field<&ProjectionStatus::records_withheld>("records_withheld", FieldKind::required),
      field<&ProjectionStatus::records_redacted>("records_redacted", FieldKind::required),
      field<&ProjectionStatus::records_truncated>("records_truncated", FieldKind::required));
};

} // namespace larkspire::contract
