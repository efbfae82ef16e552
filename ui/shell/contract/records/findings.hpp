/*
 * Declares the findings reply as nested records, each with a RecordTraits specialization giving
 * its policy and each member's key name and kind. A FindingsResponseBody holds a list of Finding.
 * Each Finding holds a list of ExplanationStep and, when present, a list of TechniqueMapping, so
 * the strict policy applies at every level of the nesting. Member pointers in the field tuples tie
 * each JSON key to its member, so a key can differ from the member's name, as "operator" does from
 * operator_.
 */
#pragma once
// The findings answer of the status pipe. Every record here is strict.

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

struct ExplanationStep {
  std::optional<std::string> field;
  std::string operator_; // JSON key "operator"
  // This default sets only a default-constructed step; the field tuple marks outcome required.
  StepOutcome outcome = StepOutcome::unknown;

  friend bool operator==(const ExplanationStep&, const ExplanationStep&) = default;
};

struct TechniqueMapping {
  std::string technique_id;
  std::string technique_name;
  std::string tactic;
  // These defaults pick ordinary variants, since MappingConfidence and TaxonomyState are strict
  // and have no `unknown`.
  MappingConfidence confidence = MappingConfidence::unreviewed;
  std::string attack_release;
  TaxonomyState taxonomy_state = TaxonomyState::current;

  friend bool operator==(const TechniqueMapping&, const TechniqueMapping&) = default;
};

// Finding's members appear in the same order as its field tuple below.
struct Finding {
  std::string schema_version;
  std::string finding_id; // held as text, never read as a UUID
  std::string finding_code;
  std::string rule_id;
  std::uint64_t rule_revision = 0;
  std::string rule_content_hash;
  Time observed_at;
  Severity severity = Severity::informational;
  FindingConfidence confidence = FindingConfidence::partial;
  // Unlike finding_id, evidence ids are typed as Uuid, so each goes through the Uuid value type
  // rather than staying text.
  std::vector<Uuid> evidence_event_ids;
  std::vector<ExplanationStep> explanation;
  std::uint32_t evaluation_steps = 0;
  // None and the empty list are told apart: the page gets no key for the
  // first and `[]` for the second.
  std::optional<std::vector<TechniqueMapping>> attack;

  friend bool operator==(const Finding&, const Finding&) = default;
};

// The top-level record that read_findings_response_body produces; findings nests the other three
// record types.
struct FindingsResponseBody {
  std::vector<Finding> findings;
  std::uint32_t applied_limit = 0;
  std::uint32_t omitted_by_limit = 0;

  friend bool operator==(const FindingsResponseBody&, const FindingsResponseBody&) = default;
};

std::optional<FindingsResponseBody> read_findings_response_body(std::string_view body);

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<ExplanationStep> {
  // Only `field` is optional here, so a step may carry operator and outcome alone.
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&ExplanationStep::field>("field", FieldKind::optional),
                      field<&ExplanationStep::operator_>("operator", FieldKind::required),
                      field<&ExplanationStep::outcome>("outcome", FieldKind::required));
};

template <>
struct RecordTraits<TechniqueMapping> {
  // All six TechniqueMapping keys are marked required.
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields = std::make_tuple(
      field<&TechniqueMapping::technique_id>("technique_id", FieldKind::required),
      field<&TechniqueMapping::technique_name>("technique_name", FieldKind::required),
      field<&TechniqueMapping::tactic>("tactic", FieldKind::required),
      field<&TechniqueMapping::confidence>("confidence", FieldKind::required),
      field<&TechniqueMapping::attack_release>("attack_release", FieldKind::required),
      field<&TechniqueMapping::taxonomy_state>("taxonomy_state", FieldKind::required));
};

template <>
struct RecordTraits<Finding> {
  static constexpr Policy policy = Policy::strict;
  // attack is the one defaulted field of Finding; each other key is required.
  static constexpr auto fields = std::make_tuple(
      field<&Finding::schema_version>("schema_version", FieldKind::required),
      field<&Finding::finding_id>("finding_id", FieldKind::required),
      field<&Finding::finding_code>("finding_code", FieldKind::required),
      field<&Finding::rule_id>("rule_id", FieldKind::required),
      field<&Finding::rule_revision>("rule_revision", FieldKind::required),
      field<&Finding::rule_content_hash>("rule_content_hash", FieldKind::required),
      field<&Finding::observed_at>("observed_at", FieldKind::required),
      field<&Finding::severity>("severity", FieldKind::required),
      field<&Finding::confidence>("confidence", FieldKind::required),
      field<&Finding::evidence_event_ids>("evidence_event_ids", FieldKind::required),
      field<&Finding::explanation>("explanation", FieldKind::required),
      field<&Finding::evaluation_steps>("evaluation_steps", FieldKind::required),
      field<&Finding::attack>("attack", FieldKind::defaulted));
};

template <>
struct RecordTraits<FindingsResponseBody> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields = std::make_tuple(
      field<&FindingsResponseBody::findings>("findings", FieldKind::required),
      field<&FindingsResponseBody::applied_limit>("applied_limit", FieldKind::required),
      field<&FindingsResponseBody::omitted_by_limit>("omitted_by_limit", FieldKind::required));
};

} // namespace larkspire::contract
