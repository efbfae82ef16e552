/*
 * Gives each record type, or list of records, a named reader. Each reader only calls read_one,
 * which starts from a default-constructed value, lets read_value fill it from the shared Cursor,
 * and turns a false result into Unreadable. How much of the text a reader consumes, and how
 * lenient or strict it is, is decided by read_value and each record's traits, not here.
 */
#include "contract/record_readers.hpp"

namespace larkspire::contract {
namespace {

// T must be default-constructible. The reading starts from T's member defaults, such as 0 counters
// and `unknown` enumerations.
template <class T>
Reading<T> read_one(Cursor& cursor) {
  T value{};
  // On failure the partly filled value is thrown away, so the caller sees Unreadable and never a
  // half-read record.
  if (!read_value(cursor, value)) return std::unexpected(Unreadable{});
  return value;
}

} // namespace

Reading<AgentIdentity> read_agent_identity(Cursor& cursor) {
  return read_one<AgentIdentity>(cursor);
}
Reading<ServiceStatus> read_service_status(Cursor& cursor) {
  return read_one<ServiceStatus>(cursor);
}
Reading<CapabilityManifest> read_capability_manifest(Cursor& cursor) {
  return read_one<CapabilityManifest>(cursor);
}
// Reads the whole list of entries, not a single entry.
Reading<std::vector<CapabilityEntry>> read_capability_entry(Cursor& cursor) {
  return read_one<std::vector<CapabilityEntry>>(cursor);
}
Reading<std::vector<SensorStatus>> read_sensor_status(Cursor& cursor) {
  return read_one<std::vector<SensorStatus>>(cursor);
}
Reading<std::vector<LossSummary>> read_loss_summary(Cursor& cursor) {
  return read_one<std::vector<LossSummary>>(cursor);
}
Reading<IdentityStatus> read_identity_status(Cursor& cursor) {
  return read_one<IdentityStatus>(cursor);
}
Reading<NetworkStatus> read_network_status(Cursor& cursor) {
  return read_one<NetworkStatus>(cursor);
}
Reading<DetectionStatus> read_detection_status(Cursor& cursor) {
  return read_one<DetectionStatus>(cursor);
}
Reading<DeliveryStatus> read_delivery_status(Cursor& cursor) {
  return read_one<DeliveryStatus>(cursor);
}
Reading<ProjectionStatus> read_projection_status(Cursor& cursor) {
  return read_one<ProjectionStatus>(cursor);
}
Reading<QueueStatus> read_queue_status(Cursor& cursor) {
  return read_one<QueueStatus>(cursor);
}
Reading<SpoolStatus> read_spool_status(Cursor& cursor) {
  return read_one<SpoolStatus>(cursor);
}
// The optional wrapper is read as a whole by read_value; the result is the optional itself, not a
// summary that must be present.
Reading<std::optional<RecoverySummary>> read_recovery_summary(Cursor& cursor) {
  return read_one<std::optional<RecoverySummary>>(cursor);
}
Reading<StoreStatus> read_store_status(Cursor& cursor) {
  return read_one<StoreStatus>(cursor);
}
Reading<std::optional<ContentFetchStatus>> read_content_fetch_status(Cursor& cursor) {
  return read_one<std::optional<ContentFetchStatus>>(cursor);
}
Reading<std::vector<DeferredFetch>> read_deferred_fetch(Cursor& cursor) {
  return read_one<std::vector<DeferredFetch>>(cursor);
}
Reading<std::vector<Finding>> read_findings(Cursor& cursor) {
  return read_one<std::vector<Finding>>(cursor);
}
Reading<std::vector<ExplanationStep>> read_explanation_step(Cursor& cursor) {
  return read_one<std::vector<ExplanationStep>>(cursor);
}
// Both the optional and the vector wrappers go to a single read_value call.
Reading<std::optional<std::vector<TechniqueMapping>>> read_technique_mapping(Cursor& cursor) {
  return read_one<std::optional<std::vector<TechniqueMapping>>>(cursor);
}
Reading<std::vector<RefusedTargets>> read_refused_targets(Cursor& cursor) {
  return read_one<std::vector<RefusedTargets>>(cursor);
}

} // namespace larkspire::contract
