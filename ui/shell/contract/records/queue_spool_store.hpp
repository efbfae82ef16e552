/*
 * Declares the status records for the queue, the spool and the store. Their RecordTraits
 * specializations all use the lenient policy, unlike the strict findings records. SpoolStatus
 * nests an optional RecoverySummary, the only nesting here. Fields vary between required,
 * defaulted and optional, so which keys a reply may leave out is set per field in these tables,
 * not per record.
 */
#pragma once
// Where the endpoint keeps what it has collected and not yet delivered: the
// in-memory queue, the spool on disk with its last recovery, and the durable
// local store.

#include "contract/json/record_fields.hpp"
#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <optional>
#include <tuple>

namespace larkspire::contract {

// All counters are std::uint64_t; the defaulted operator== compares every member, level included.
struct QueueStatus {
  std::uint64_t depth_records = 0;
  std::uint64_t depth_bytes = 0;
  std::uint64_t oldest_age_seconds = 0;
  // QueueLevel is a lenient vocabulary ending in unknown, which is also the default for a
  // default-constructed status.
  QueueLevel level = QueueLevel::unknown;
  std::uint64_t shed_records = 0;

  friend bool operator==(const QueueStatus&, const QueueStatus&) = default;
};

struct RecoverySummary {
  std::uint64_t frames_recovered = 0;
  std::uint64_t bytes_discarded = 0;
  std::uint64_t records_expired = 0;
  std::uint64_t records_shed = 0;
  std::uint64_t frames_foreign_route = 0;

  friend bool operator==(const RecoverySummary&, const RecoverySummary&) = default;
};

// SpoolStatus carries its own oldest_age_seconds, separate from QueueStatus's, so the two ages are
// read independently.
struct SpoolStatus {
  std::uint64_t records = 0;
  std::uint64_t bytes = 0;
  std::uint64_t quota_bytes = 0;
  std::uint64_t reserve_remaining_bytes = 0;
  std::uint64_t oldest_age_seconds = 0;
  std::uint64_t lost = 0;
  std::uint64_t append_errors = 0;
  // Kept as std::optional so a spool status can exist with no recovery summary; its field kind is
  // optional, not required.
  std::optional<RecoverySummary> last_recovery;

  friend bool operator==(const SpoolStatus&, const SpoolStatus&) = default;
};

// All eight members are unsigned 64-bit counters that default to zero.
struct StoreStatus {
  std::uint64_t records = 0;
  std::uint64_t bytes = 0;
  std::uint64_t quota_bytes = 0;
  std::uint64_t records_evicted = 0;
  std::uint64_t expired_on_open = 0;
  std::uint64_t evicted_on_open = 0;
  std::uint64_t bytes_discarded_on_open = 0;
  std::uint64_t commit_errors = 0;

  friend bool operator==(const StoreStatus&, const StoreStatus&) = default;
};

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<QueueStatus> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields = std::make_tuple(
      field<&QueueStatus::depth_records>("depth_records", FieldKind::required),
      field<&QueueStatus::depth_bytes>("depth_bytes", FieldKind::required),
      field<&QueueStatus::oldest_age_seconds>("oldest_age_seconds", FieldKind::required),
      field<&QueueStatus::level>("level", FieldKind::required),
      field<&QueueStatus::shed_records>("shed_records", FieldKind::required));
};

template <>
struct RecordTraits<RecoverySummary> {
  static constexpr Policy policy = Policy::lenient;
  // The first two counters are required and the last three defaulted, so this record's keys are
  // not treated uniformly.
  static constexpr auto fields = std::make_tuple(
      field<&RecoverySummary::frames_recovered>("frames_recovered", FieldKind::required),
      field<&RecoverySummary::bytes_discarded>("bytes_discarded", FieldKind::required),
      field<&RecoverySummary::records_expired>("records_expired", FieldKind::defaulted),
      field<&RecoverySummary::records_shed>("records_shed", FieldKind::defaulted),
      field<&RecoverySummary::frames_foreign_route>("frames_foreign_route", FieldKind::defaulted));
};

template <>
struct RecordTraits<SpoolStatus> {
  static constexpr Policy policy = Policy::lenient;
  // append_errors is defaulted and last_recovery optional; the other six SpoolStatus keys are
  // required.
  static constexpr auto fields = std::make_tuple(
      field<&SpoolStatus::records>("records", FieldKind::required),
      field<&SpoolStatus::bytes>("bytes", FieldKind::required),
      field<&SpoolStatus::quota_bytes>("quota_bytes", FieldKind::required),
      field<&SpoolStatus::reserve_remaining_bytes>("reserve_remaining_bytes", FieldKind::required),
      field<&SpoolStatus::oldest_age_seconds>("oldest_age_seconds", FieldKind::required),
      field<&SpoolStatus::lost>("lost", FieldKind::required),
      field<&SpoolStatus::append_errors>("append_errors", FieldKind::defaulted),
      field<&SpoolStatus::last_recovery>("last_recovery", FieldKind::optional));
};

template <>
struct RecordTraits<StoreStatus> {
  // All eight StoreStatus keys are required, unlike the spool record, even though the policy is
  // lenient.
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields = std::make_tuple(
      field<&StoreStatus::records>("records", FieldKind::required),
      field<&StoreStatus::bytes>("bytes", FieldKind::required),
      field<&StoreStatus::quota_bytes>("quota_bytes", FieldKind::required),
      field<&StoreStatus::records_evicted>("records_evicted", FieldKind::required),
      field<&StoreStatus::expired_on_open>("expired_on_open", FieldKind::required),
      field<&StoreStatus::evicted_on_open>("evicted_on_open", FieldKind::required),
      field<&StoreStatus::bytes_discarded_on_open>("bytes_discarded_on_open", FieldKind::required),
      field<&StoreStatus::commit_errors>("commit_errors", FieldKind::required));
};

} // namespace larkspire::contract
