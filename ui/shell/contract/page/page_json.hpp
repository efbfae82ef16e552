/*
 * Declares the four page writers and, for each record type they write, a PageFields specialisation
 * that pairs its members with JSON keys through page_field; write_page_json from
 * page_json_writer.hpp is handed a whole record, and page_json.cpp routes each public writer to
 * it. Every tuple is listed in ascending byte order of key, the order the page's objects use, so a
 * new field belongs at its sorted place and not at the end. A key need not equal the member's
 * name, as ExplanationStep's `operator_` shows. Each record type a writer reaches needs its own
 * specialisation here.
 */
#pragma once
// The page's JSON of the status snapshot, the findings answer and the scan
// answers: every record an object with its keys in ascending byte order,
// optional fields without a value left out, no null anywhere. The writers
// cannot fail on a record that the readers produced.

#include "contract/page/page_json_writer.hpp"
#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"

#include <string>
#include <tuple>

namespace larkspire::contract {

// Passes write_page_json a size estimate of 4096 bytes plus 256 per sensor and loss entry: 3
// sensors and 2 losses give 4096 + 1280 = 5376.
std::string write_status_snapshot(const StatusSnapshot& snapshot);
// This and the two scan writers give write_page_json no size estimate, so they use its default.
std::string write_findings_response_body(const FindingsResponseBody& body);
std::string write_scan_accepted_body(const ScanAcceptedBody& body);
std::string write_scan_progress_body(const ScanProgressBody& body);

// The written fields of every record. The snapshot's `loss` is left out when
// it is empty; `content`, `last_recovery`, `attack` and the other optional
// fields when they have no value.
template <>
struct PageFields<AgentIdentity> {
  // "agent_id" comes before "arch" because after the shared 'a' the letter 'g' sorts before 'r'.
  static constexpr auto fields = std::tuple{page_field<&AgentIdentity::agent_id>("agent_id"),
                                            page_field<&AgentIdentity::arch>("arch"),
                                            page_field<&AgentIdentity::boot_id>("boot_id"),
                                            page_field<&AgentIdentity::build_stamp>("build_stamp"),
                                            page_field<&AgentIdentity::os>("os"),
                                            page_field<&AgentIdentity::version>("version")};
};

// Three fields, each keyed by its member's own name.
template <>
struct PageFields<ServiceStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&ServiceStatus::started_at>("started_at"),
                 page_field<&ServiceStatus::state>("state"),
                 page_field<&ServiceStatus::uptime_seconds>("uptime_seconds")};
};

// Sixteen fields; "schema_version" sorts before "sensors" ('c' before 'e') and "sensors" before
// "service" ('n' before 'r').
template <>
struct PageFields<StatusSnapshot> {
  // Only `loss` passes a second argument, `true`, which sets it apart as the field the header
  // names as left out when empty.
  static constexpr auto fields =
      std::tuple{page_field<&StatusSnapshot::agent>("agent"),
                 page_field<&StatusSnapshot::capabilities>("capabilities"),
                 page_field<&StatusSnapshot::content>("content"),
                 page_field<&StatusSnapshot::delivery>("delivery"),
                 page_field<&StatusSnapshot::detection>("detection"),
                 page_field<&StatusSnapshot::generated_at>("generated_at"),
                 page_field<&StatusSnapshot::identity>("identity"),
                 page_field<&StatusSnapshot::loss>("loss", true),
                 page_field<&StatusSnapshot::network>("network"),
                 page_field<&StatusSnapshot::projection>("projection"),
                 page_field<&StatusSnapshot::queue>("queue"),
                 page_field<&StatusSnapshot::schema_version>("schema_version"),
                 page_field<&StatusSnapshot::sensors>("sensors"),
                 page_field<&StatusSnapshot::service>("service"),
                 page_field<&StatusSnapshot::spool>("spool"),
                 page_field<&StatusSnapshot::store>("store")};
};

// Keys follow byte order: capability, reason, state.
template <>
struct PageFields<CapabilityEntry> {
  static constexpr auto fields = std::tuple{page_field<&CapabilityEntry::capability>("capability"),
                                            page_field<&CapabilityEntry::reason>("reason"),
                                            page_field<&CapabilityEntry::state>("state")};
};

// The entries list keeps its element records in their own PageFields<CapabilityEntry> form.
template <>
struct PageFields<CapabilityManifest> {
  static constexpr auto fields =
      std::tuple{page_field<&CapabilityManifest::agent_version>("agent_version"),
                 page_field<&CapabilityManifest::created_at>("created_at"),
                 page_field<&CapabilityManifest::entries>("entries"),
                 page_field<&CapabilityManifest::snapshot_id>("snapshot_id")};
};

// "reason" precedes "records_refused" because "rea" sorts before "rec"; "records_refused" precedes
// "records_undecoded" on 'r' before 'u'.
template <>
struct PageFields<SensorStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&SensorStatus::collecting>("collecting"),
                 page_field<&SensorStatus::events_observed>("events_observed"),
                 page_field<&SensorStatus::last_event_at>("last_event_at"),
                 page_field<&SensorStatus::native_dropped>("native_dropped"),
                 page_field<&SensorStatus::reason>("reason"),
                 page_field<&SensorStatus::records_refused>("records_refused"),
                 page_field<&SensorStatus::records_undecoded>("records_undecoded"),
                 page_field<&SensorStatus::sensor>("sensor")};
};

// Four fields in byte order: count, lower_bound, reason, source.
template <>
struct PageFields<LossSummary> {
  static constexpr auto fields = std::tuple{page_field<&LossSummary::count>("count"),
                                            page_field<&LossSummary::lower_bound>("lower_bound"),
                                            page_field<&LossSummary::reason>("reason"),
                                            page_field<&LossSummary::source>("source")};
};

// Six counters listed alphabetically, with "parents_resolved" before "pid_reused" on 'a' before
// 'i'.
template <>
struct PageFields<IdentityStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&IdentityStatus::corrections_emitted>("corrections_emitted"),
                 page_field<&IdentityStatus::orphaned>("orphaned"),
                 page_field<&IdentityStatus::parents_resolved>("parents_resolved"),
                 page_field<&IdentityStatus::pid_reused>("pid_reused"),
                 page_field<&IdentityStatus::snapshot_unavailable>("snapshot_unavailable"),
                 page_field<&IdentityStatus::snapshots>("snapshots")};
};

// "flows_attributed" sorts before the "flows_attribution_" keys because, after the shared
// "flows_attribut", 'e' comes before 'i'.
template <>
struct PageFields<NetworkStatus> {
  static constexpr auto fields = std::tuple{
      page_field<&NetworkStatus::flows_attributed>("flows_attributed"),
      page_field<&NetworkStatus::flows_attribution_resolved>("flows_attribution_resolved"),
      page_field<&NetworkStatus::flows_attribution_stale>("flows_attribution_stale"),
      page_field<&NetworkStatus::flows_attribution_unknown>("flows_attribution_unknown"),
      page_field<&NetworkStatus::flows_ended>("flows_ended"),
      page_field<&NetworkStatus::flows_observed>("flows_observed"),
      page_field<&NetworkStatus::flows_snapshot>("flows_snapshot"),
      page_field<&NetworkStatus::flows_tuple_reused>("flows_tuple_reused"),
      page_field<&NetworkStatus::flows_undecodable>("flows_undecodable"),
      page_field<&NetworkStatus::flows_unqualified>("flows_unqualified"),
      page_field<&NetworkStatus::records_undecoded>("records_undecoded")};
};

// A shorter key that is a prefix of a longer one comes first: "matches" before
// "matches_actionable", "rules_loaded" before "rules_undecided".
template <>
struct PageFields<DetectionStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&DetectionStatus::activated_at>("activated_at"),
                 page_field<&DetectionStatus::findings>("findings"),
                 page_field<&DetectionStatus::generation>("generation"),
                 page_field<&DetectionStatus::indicators_loaded>("indicators_loaded"),
                 page_field<&DetectionStatus::matches>("matches"),
                 page_field<&DetectionStatus::matches_actionable>("matches_actionable"),
                 page_field<&DetectionStatus::rules_loaded>("rules_loaded"),
                 page_field<&DetectionStatus::rules_undecided>("rules_undecided")};
};

// Eleven fields; "consecutive_acks_without_release" sorts before "consecutive_failures" on 'a'
// before 'f', and the two last-at times order on "attempt" before "success".
template <>
struct PageFields<DeliveryStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&DeliveryStatus::batches_retried>("batches_retried"),
                 page_field<&DeliveryStatus::batches_sent>("batches_sent"),
                 page_field<&DeliveryStatus::consecutive_acks_without_release>(
                     "consecutive_acks_without_release"),
                 page_field<&DeliveryStatus::consecutive_failures>("consecutive_failures"),
                 page_field<&DeliveryStatus::destination>("destination"),
                 page_field<&DeliveryStatus::last_attempt_at>("last_attempt_at"),
                 page_field<&DeliveryStatus::last_success_at>("last_success_at"),
                 page_field<&DeliveryStatus::malformed_acks>("malformed_acks"),
                 page_field<&DeliveryStatus::profile>("profile"),
                 page_field<&DeliveryStatus::records_accepted>("records_accepted"),
                 page_field<&DeliveryStatus::records_rejected>("records_rejected")};
};

// Six fields; the five record counters follow "policy_hash" in byte order.
template <>
struct PageFields<ProjectionStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&ProjectionStatus::policy_hash>("policy_hash"),
                 page_field<&ProjectionStatus::records_input>("records_input"),
                 page_field<&ProjectionStatus::records_projected>("records_projected"),
                 page_field<&ProjectionStatus::records_redacted>("records_redacted"),
                 page_field<&ProjectionStatus::records_truncated>("records_truncated"),
                 page_field<&ProjectionStatus::records_withheld>("records_withheld")};
};

// "depth_bytes" precedes "depth_records" and "oldest_age_seconds" precedes "shed_records" by plain
// byte comparison.
template <>
struct PageFields<QueueStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&QueueStatus::depth_bytes>("depth_bytes"),
                 page_field<&QueueStatus::depth_records>("depth_records"),
                 page_field<&QueueStatus::level>("level"),
                 page_field<&QueueStatus::oldest_age_seconds>("oldest_age_seconds"),
                 page_field<&QueueStatus::shed_records>("shed_records")};
};

// The record behind SpoolStatus's optional `last_recovery`; its own five counters are always
// written when it is.
template <>
struct PageFields<RecoverySummary> {
  static constexpr auto fields =
      std::tuple{page_field<&RecoverySummary::bytes_discarded>("bytes_discarded"),
                 page_field<&RecoverySummary::frames_foreign_route>("frames_foreign_route"),
                 page_field<&RecoverySummary::frames_recovered>("frames_recovered"),
                 page_field<&RecoverySummary::records_expired>("records_expired"),
                 page_field<&RecoverySummary::records_shed>("records_shed")};
};

// "last_recovery" precedes "lost" ('a' before 'o'), and "records" precedes
// "reserve_remaining_bytes" ('c' before 's').
template <>
struct PageFields<SpoolStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&SpoolStatus::append_errors>("append_errors"),
                 page_field<&SpoolStatus::bytes>("bytes"),
                 page_field<&SpoolStatus::last_recovery>("last_recovery"),
                 page_field<&SpoolStatus::lost>("lost"),
                 page_field<&SpoolStatus::oldest_age_seconds>("oldest_age_seconds"),
                 page_field<&SpoolStatus::quota_bytes>("quota_bytes"),
                 page_field<&SpoolStatus::records>("records"),
                 page_field<&SpoolStatus::reserve_remaining_bytes>("reserve_remaining_bytes")};
};

// "bytes" comes before "bytes_discarded_on_open" since a prefix sorts first; likewise "records"
// before "records_evicted".
template <>
struct PageFields<StoreStatus> {
  static constexpr auto fields =
      std::tuple{page_field<&StoreStatus::bytes>("bytes"),
                 page_field<&StoreStatus::bytes_discarded_on_open>("bytes_discarded_on_open"),
                 page_field<&StoreStatus::commit_errors>("commit_errors"),
                 page_field<&StoreStatus::evicted_on_open>("evicted_on_open"),
                 page_field<&StoreStatus::expired_on_open>("expired_on_open"),
                 page_field<&StoreStatus::quota_bytes>("quota_bytes"),
                 page_field<&StoreStatus::records>("records"),
                 page_field<&StoreStatus::records_evicted>("records_evicted")};
};

// Six fields of one deferred fetch, in byte order from "failures" to "version".
template <>
struct PageFields<DeferredFetch> {
  static constexpr auto fields =
      std::tuple{page_field<&DeferredFetch::failures>("failures"),
                 page_field<&DeferredFetch::last_failure_at>("last_failure_at"),
                 page_field<&DeferredFetch::next_attempt_at>("next_attempt_at"),
                 page_field<&DeferredFetch::reason>("reason"),
                 page_field<&DeferredFetch::target_id>("target_id"),
                 page_field<&DeferredFetch::version>("version")};
};

// The type behind the snapshot's `content` field, which is left out when it has no value;
// "last_attempt_finished_at" sorts before "last_attempt_started_at".
template <>
struct PageFields<ContentFetchStatus> {
  static constexpr auto fields = std::tuple{
      page_field<&ContentFetchStatus::deferred>("deferred"),
      page_field<&ContentFetchStatus::last_attempt_finished_at>("last_attempt_finished_at"),
      page_field<&ContentFetchStatus::last_attempt_started_at>("last_attempt_started_at"),
      page_field<&ContentFetchStatus::last_outcome>("last_outcome")};
};

// The member is named `operator_` because `operator` is a C++ keyword; the key written is still
// "operator".
template <>
struct PageFields<ExplanationStep> {
  static constexpr auto fields = std::tuple{page_field<&ExplanationStep::field>("field"),
                                            page_field<&ExplanationStep::operator_>("operator"),
                                            page_field<&ExplanationStep::outcome>("outcome")};
};

// "taxonomy_state" comes before the "technique_" keys because 'a' sorts before 'e'.
template <>
struct PageFields<TechniqueMapping> {
  static constexpr auto fields =
      std::tuple{page_field<&TechniqueMapping::attack_release>("attack_release"),
                 page_field<&TechniqueMapping::confidence>("confidence"),
                 page_field<&TechniqueMapping::tactic>("tactic"),
                 page_field<&TechniqueMapping::taxonomy_state>("taxonomy_state"),
                 page_field<&TechniqueMapping::technique_id>("technique_id"),
                 page_field<&TechniqueMapping::technique_name>("technique_name")};
};

// Thirteen fields; "evaluation_steps" sorts before "evidence_event_ids" ('a' before 'i') and
// "finding_code" before "finding_id" ('c' before 'i').
template <>
struct PageFields<Finding> {
  static constexpr auto fields =
      std::tuple{page_field<&Finding::attack>("attack"),
                 page_field<&Finding::confidence>("confidence"),
                 page_field<&Finding::evaluation_steps>("evaluation_steps"),
                 page_field<&Finding::evidence_event_ids>("evidence_event_ids"),
                 page_field<&Finding::explanation>("explanation"),
                 page_field<&Finding::finding_code>("finding_code"),
                 page_field<&Finding::finding_id>("finding_id"),
                 page_field<&Finding::observed_at>("observed_at"),
                 page_field<&Finding::rule_content_hash>("rule_content_hash"),
                 page_field<&Finding::rule_id>("rule_id"),
                 page_field<&Finding::rule_revision>("rule_revision"),
                 page_field<&Finding::schema_version>("schema_version"),
                 page_field<&Finding::severity>("severity")};
};

// The findings list sits between the two counters in byte order.
template <>
struct PageFields<FindingsResponseBody> {
  static constexpr auto fields =
      std::tuple{page_field<&FindingsResponseBody::applied_limit>("applied_limit"),
                 page_field<&FindingsResponseBody::findings>("findings"),
                 page_field<&FindingsResponseBody::omitted_by_limit>("omitted_by_limit")};
};

// Two fields: the acceptance time and the job's identifier.
template <>
struct PageFields<ScanAcceptedBody> {
  static constexpr auto fields =
      std::tuple{page_field<&ScanAcceptedBody::accepted_at>("accepted_at"),
                 page_field<&ScanAcceptedBody::job_id>("job_id")};
};

// Two fields, "cause" then "count", ordered on 'a' before 'o'.
template <>
struct PageFields<RefusedTargets> {
  static constexpr auto fields = std::tuple{page_field<&RefusedTargets::cause>("cause"),
                                            page_field<&RefusedTargets::count>("count")};
};

// "findings" precedes "finished_at" because after "fin" the letter 'd' sorts before 'i'.
template <>
struct PageFields<ScanProgressBody> {
  static constexpr auto fields =
      std::tuple{page_field<&ScanProgressBody::accepted_at>("accepted_at"),
                 page_field<&ScanProgressBody::examined>("examined"),
                 page_field<&ScanProgressBody::findings>("findings"),
                 page_field<&ScanProgressBody::finished_at>("finished_at"),
                 page_field<&ScanProgressBody::job_id>("job_id"),
                 page_field<&ScanProgressBody::refusals>("refusals"),
                 page_field<&ScanProgressBody::state>("state")};
};

} // namespace larkspire::contract
