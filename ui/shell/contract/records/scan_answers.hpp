/*
 * Declares the records decoded from the two scan replies, their body readers, and the RecordTraits
 * that tell the generic reader each record's keys, field kinds and order. A body read goes through
 * read_body, which reads each field by its kind and reads the refusals list's elements through
 * RefusedTargets' own trait. All three records use the strict policy, so an unknown key anywhere
 * in them makes the whole body unreadable.
 */
#pragma once
// The control pipe's answers to a scan request and to a progress request.
// Every record here is strict.

#include "contract/json/record_fields.hpp"
#include "contract/json/values.hpp"
#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace larkspire::contract {

// Both fields are required: a body missing either, or holding any other key, is unreadable.
struct ScanAcceptedBody {
  std::string job_id; // passed on as text, never parsed
  Time accepted_at;

  friend bool operator==(const ScanAcceptedBody&, const ScanAcceptedBody&) = default;
};

// Both fields are required, so these initial values only appear in a default-constructed record,
// never in a successful read.
struct RefusedTargets {
  RefusalCause cause = RefusalCause::unreadable;
  std::uint32_t count = 0;

  friend bool operator==(const RefusedTargets&, const RefusedTargets&) = default;
};

struct ScanProgressBody {
  std::string job_id;
  JobState state = JobState::queued;
  std::uint32_t examined = 0;
  std::vector<RefusedTargets> refusals; // the endpoint's order, not merged
  std::uint32_t findings = 0;
  Time accepted_at;
  // Optional: an absent key or null gives none.
  std::optional<Time> finished_at;

  friend bool operator==(const ScanProgressBody&, const ScanProgressBody&) = default;
};

std::optional<ScanAcceptedBody> read_scan_accepted_body(std::string_view body);
std::optional<ScanProgressBody> read_scan_progress_body(std::string_view body);

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<ScanAcceptedBody> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&ScanAcceptedBody::job_id>("job_id", FieldKind::required),
                      field<&ScanAcceptedBody::accepted_at>("accepted_at", FieldKind::required));
};

template <>
struct RecordTraits<RefusedTargets> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&RefusedTargets::cause>("cause", FieldKind::required),
                      field<&RefusedTargets::count>("count", FieldKind::required));
};

template <>
struct RecordTraits<ScanProgressBody> {
  static constexpr Policy policy = Policy::strict;
  // The last field is optional rather than defaulted, so the array form must carry all seven
  // elements, with null allowed only for finished_at.
  static constexpr auto fields =
      std::make_tuple(field<&ScanProgressBody::job_id>("job_id", FieldKind::required),
                      field<&ScanProgressBody::state>("state", FieldKind::required),
                      field<&ScanProgressBody::examined>("examined", FieldKind::required),
                      field<&ScanProgressBody::refusals>("refusals", FieldKind::required),
                      field<&ScanProgressBody::findings>("findings", FieldKind::required),
                      field<&ScanProgressBody::accepted_at>("accepted_at", FieldKind::required),
                      field<&ScanProgressBody::finished_at>("finished_at", FieldKind::optional));
};

} // namespace larkspire::contract
