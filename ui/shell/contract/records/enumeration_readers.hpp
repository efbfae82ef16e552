#pragma once
// Named readers and word matchers of the contract enumerations. Each reader
// reads one value at the cursor (a word, or the object {"word": null}); the
// lenient enumerations give `unknown` for a word they do not know, the strict
// ones fail. Any other JSON value fails for both.

#include "contract/json/json_cursor.hpp"
#include "contract/json/value_reader.hpp"
#include "contract/records/enumerations.hpp"

#include <optional>
#include <string_view>

namespace larkspire::contract {

Reading<ServiceState> read_service_state(Cursor& cursor);
Reading<DeliveryDestination> read_delivery_destination(Cursor& cursor);
Reading<QueueLevel> read_queue_level(Cursor& cursor);
Reading<CapabilityName> read_capability_name(Cursor& cursor);
Reading<CapabilityState> read_capability_state(Cursor& cursor);
// The optional field: `null` gives none.
Reading<std::optional<FetchOutcome>> read_fetch_outcome(Cursor& cursor);
Reading<Severity> read_severity(Cursor& cursor);
Reading<FindingConfidence> read_finding_confidence(Cursor& cursor);
Reading<StepOutcome> read_step_outcome(Cursor& cursor);
Reading<MappingConfidence> read_mapping_confidence(Cursor& cursor);
Reading<TaxonomyState> read_taxonomy_state(Cursor& cursor);
Reading<JobState> read_job_state(Cursor& cursor);
Reading<RefusalCause> read_refusal_cause(Cursor& cursor);
Reading<ErrorClass> read_error_class(Cursor& cursor);

// Matchers of a decoded word.
CapabilityName match_capability_name_word(std::string_view word);
CapabilityState match_capability_state_word(std::string_view word);
std::optional<FetchOutcome> match_fetch_outcome_word(std::string_view word);
std::optional<Severity> match_severity_word(std::string_view word);
std::optional<JobState> match_job_state_word(std::string_view word);
std::optional<RefusalCause> match_refusal_cause_word(std::string_view word);

} // namespace larkspire::contract
