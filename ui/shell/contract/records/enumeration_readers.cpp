/*
 * Gives each contract enumeration a named, non-template reader and matcher. Every reader passes
 * the caller's cursor by reference to read_named, instantiated with the type it returns. Every
 * matcher passes a decoded word to match_word for its enumeration. The cursor's state after a call
 * is whatever read_named leaves.
 */
#include "contract/records/enumeration_readers.hpp"

namespace larkspire::contract {
Reading<ServiceState> read_service_state(Cursor& cursor) {
  return read_named<ServiceState>(cursor);
}
Reading<DeliveryDestination> read_delivery_destination(Cursor& cursor) {
  return read_named<DeliveryDestination>(cursor);
}
Reading<QueueLevel> read_queue_level(Cursor& cursor) {
  return read_named<QueueLevel>(cursor);
}
Reading<CapabilityName> read_capability_name(Cursor& cursor) {
  return read_named<CapabilityName>(cursor);
}
Reading<CapabilityState> read_capability_state(Cursor& cursor) {
  return read_named<CapabilityState>(cursor);
}
// Instantiated with std::optional<FetchOutcome> rather than FetchOutcome, so the absent case is
// part of the result type; FetchOutcome has no `unknown` variant to fall back on.
Reading<std::optional<FetchOutcome>> read_fetch_outcome(Cursor& cursor) {
  return read_named<std::optional<FetchOutcome>>(cursor);
}
Reading<Severity> read_severity(Cursor& cursor) {
  return read_named<Severity>(cursor);
}
Reading<FindingConfidence> read_finding_confidence(Cursor& cursor) {
  return read_named<FindingConfidence>(cursor);
}
Reading<StepOutcome> read_step_outcome(Cursor& cursor) {
  return read_named<StepOutcome>(cursor);
}
Reading<MappingConfidence> read_mapping_confidence(Cursor& cursor) {
  return read_named<MappingConfidence>(cursor);
}
Reading<TaxonomyState> read_taxonomy_state(Cursor& cursor) {
  return read_named<TaxonomyState>(cursor);
}
Reading<JobState> read_job_state(Cursor& cursor) {
  return read_named<JobState>(cursor);
}
Reading<RefusalCause> read_refusal_cause(Cursor& cursor) {
  return read_named<RefusalCause>(cursor);
}
Reading<ErrorClass> read_error_class(Cursor& cursor) {
  return read_named<ErrorClass>(cursor);
}

// Here a word that match_word does not find becomes `unknown` through value_or, so this matcher
// never reports a miss; e.g. a word outside CapabilityName's thirteen gives
// CapabilityName::unknown.
CapabilityName match_capability_name_word(std::string_view word) {
  return match_word<CapabilityName>(word).value_or(CapabilityName::unknown);
}
CapabilityState match_capability_state_word(std::string_view word) {
  return match_word<CapabilityState>(word).value_or(CapabilityState::unknown);
}
// The strict vocabularies hand match_word's empty optional straight back, leaving the caller to
// decide what a miss means.
std::optional<FetchOutcome> match_fetch_outcome_word(std::string_view word) {
  return match_word<FetchOutcome>(word);
}
std::optional<Severity> match_severity_word(std::string_view word) {
  return match_word<Severity>(word);
}
std::optional<JobState> match_job_state_word(std::string_view word) {
  return match_word<JobState>(word);
}
std::optional<RefusalCause> match_refusal_cause_word(std::string_view word) {
  return match_word<RefusalCause>(word);
}

} // namespace larkspire::contract
