/*
 * Declares the paused-download records and the fetch status that holds them, with field tables
 * marked strict. Within this section, an out-of-range number or a missing required field makes the
 * whole snapshot unreadable instead of being defaulted. The section itself may be null, which
 * becomes no value.
 */
#pragma once
// The snapshot's `content` section: how the last look for new detection
// content went and which downloads the endpoint has paused. Read strictly,
// unlike the rest of the snapshot.

#include "contract/json/record_fields.hpp"
#include "contract/json/values.hpp"
#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace larkspire::contract {

struct DeferredFetch {
  std::string target_id;
  std::string version;
  // A uint32 even though other counters are 64-bit; a value of 2^32 makes the strict reading fail.
  std::uint32_t failures = 0;
  Time last_failure_at;
  Time next_attempt_at;
  // The field order is also the array-form order, so
  // ["t","v",failures,last_failure_at,next_attempt_at,"r"] fills these six members in turn.
  std::string reason;

  friend bool operator==(const DeferredFetch&, const DeferredFetch&) = default;
};

struct ContentFetchStatus {
  // Required, with no default: an empty object or a null `deferred` is unreadable, but an empty
  // list is accepted and written as [].
  std::vector<DeferredFetch> deferred;
  std::optional<Time> last_attempt_started_at;
  std::optional<Time> last_attempt_finished_at;
  // A null outcome reads as none. A word outside FetchOutcome fails here, unlike the lenient
  // sections.
  std::optional<FetchOutcome> last_outcome;

  friend bool operator==(const ContentFetchStatus&, const ContentFetchStatus&) = default;
};

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<DeferredFetch> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields = std::make_tuple(
      field<&DeferredFetch::target_id>("target_id", FieldKind::required),
      field<&DeferredFetch::version>("version", FieldKind::required),
      field<&DeferredFetch::failures>("failures", FieldKind::required),
      field<&DeferredFetch::last_failure_at>("last_failure_at", FieldKind::required),
      field<&DeferredFetch::next_attempt_at>("next_attempt_at", FieldKind::required),
      field<&DeferredFetch::reason>("reason", FieldKind::required));
};

template <>
struct RecordTraits<ContentFetchStatus> {
  static constexpr Policy policy = Policy::strict;
  // Only `deferred` is required. This makes [[]] a complete array form: one element, an empty
  // deferred list.
  static constexpr auto fields = std::make_tuple(
      field<&ContentFetchStatus::deferred>("deferred", FieldKind::required),
      field<&ContentFetchStatus::last_attempt_started_at>("last_attempt_started_at",
                                                          FieldKind::defaulted),
      field<&ContentFetchStatus::last_attempt_finished_at>("last_attempt_finished_at",
                                                           FieldKind::defaulted),
      field<&ContentFetchStatus::last_outcome>("last_outcome", FieldKind::defaulted));
};

} // namespace larkspire::contract
