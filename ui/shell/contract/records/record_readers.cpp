/*
 * Gives each contract record a named, non-template reader. The reader forwards the caller's cursor
 * to read_named, instantiated with the type the record takes where it is used. That type is not
 * always the record itself: list-shaped members are read as a std::vector of the record and
 * absent-able ones as a std::optional. So a function's name gives the element record, while its
 * return type gives the full shape.
 */
#include "contract/records/record_readers.hpp"

namespace larkspire::contract {
Reading<AgentIdentity> read_agent_identity(Cursor& cursor) {
  return read_named<AgentIdentity>(cursor);
}
Reading<ServiceStatus> read_service_status(Cursor& cursor) {
  return read_named<ServiceStatus>(cursor);
}
Reading<CapabilityManifest> read_capability_manifest(Cursor& cursor) {
  return read_named<CapabilityManifest>(cursor);
}
// Named after one entry but returns the whole list, std::vector<CapabilityEntry>.
Reading<std::vector<CapabilityEntry>> read_capability_entry(Cursor& cursor) {
  return read_named<std::vector<CapabilityEntry>>(cursor);
}
Reading<std::vector<SensorStatus>> read_sensor_status(Cursor& cursor) {
  return read_named<std::vector<SensorStatus>>(cursor);
}
Reading<std::vector<LossSummary>> read_loss_summary(Cursor& cursor) {
  return read_named<std::vector<LossSummary>>(cursor);
}
Reading<IdentityStatus> read_identity_status(Cursor& cursor) {
  return read_named<IdentityStatus>(cursor);
}
Reading<NetworkStatus> read_network_status(Cursor& cursor) {
  return read_named<NetworkStatus>(cursor);
}
Reading<DetectionStatus> read_detection_status(Cursor& cursor) {
  return read_named<DetectionStatus>(cursor);
}
Reading<DeliveryStatus> read_delivery_status(Cursor& cursor) {
  return read_named<DeliveryStatus>(cursor);
}
Reading<ProjectionStatus> read_projection_status(Cursor& cursor) {
  return read_named<ProjectionStatus>(cursor);
}
Reading<QueueStatus> read_queue_status(Cursor& cursor) {
  return read_named<QueueStatus>(cursor);
}
Reading<SpoolStatus> read_spool_status(Cursor& cursor) {
  return read_named<SpoolStatus>(cursor);
}
// Matches SpoolStatus::last_recovery, which is std::optional<RecoverySummary>.
Reading<std::optional<RecoverySummary>> read_recovery_summary(Cursor& cursor) {
  return read_named<std::optional<RecoverySummary>>(cursor);
}
Reading<StoreStatus> read_store_status(Cursor& cursor) {
  return read_named<StoreStatus>(cursor);
}
Reading<std::optional<ContentFetchStatus>> read_content_fetch_status(Cursor& cursor) {
  return read_named<std::optional<ContentFetchStatus>>(cursor);
}
Reading<std::vector<DeferredFetch>> read_deferred_fetch(Cursor& cursor) {
  return read_named<std::vector<DeferredFetch>>(cursor);
}
// Returns the vector type of FindingsResponseBody::findings rather than the whole response body.
Reading<std::vector<Finding>> read_findings(Cursor& cursor) {
  return read_named<std::vector<Finding>>(cursor);
}
Reading<std::vector<ExplanationStep>> read_explanation_step(Cursor& cursor) {
  return read_named<std::vector<ExplanationStep>>(cursor);
}
// The same optional list type as Finding::attack, so a missing list and an empty one stay
// distinct.
Reading<std::optional<std::vector<TechniqueMapping>>> read_technique_mapping(Cursor& cursor) {
  return read_named<std::optional<std::vector<TechniqueMapping>>>(cursor);
}
Reading<std::vector<RefusedTargets>> read_refused_targets(Cursor& cursor) {
  return read_named<std::vector<RefusedTargets>>(cursor);
}

} // namespace larkspire::contract
