#pragma once
// Named value readers of the contract records and their lists: each reads one
// value at the cursor (whitespace allowed before it) and leaves the cursor
// after it. They are entry points over the generic reader, which the
// top-level readers use directly; a failure of any of them makes the whole
// body unreadable.

#include "contract/json/json_cursor.hpp"
#include "contract/json/value_reader.hpp"
#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"

#include <optional>
#include <vector>

namespace larkspire::contract {

// The status snapshot's sections.
Reading<AgentIdentity> read_agent_identity(Cursor& cursor);
Reading<ServiceStatus> read_service_status(Cursor& cursor);
Reading<CapabilityManifest> read_capability_manifest(Cursor& cursor);
Reading<std::vector<CapabilityEntry>> read_capability_entry(Cursor& cursor);
Reading<std::vector<SensorStatus>> read_sensor_status(Cursor& cursor);
Reading<std::vector<LossSummary>> read_loss_summary(Cursor& cursor);
Reading<IdentityStatus> read_identity_status(Cursor& cursor);
Reading<NetworkStatus> read_network_status(Cursor& cursor);
Reading<DetectionStatus> read_detection_status(Cursor& cursor);
Reading<DeliveryStatus> read_delivery_status(Cursor& cursor);
Reading<ProjectionStatus> read_projection_status(Cursor& cursor);
Reading<QueueStatus> read_queue_status(Cursor& cursor);
Reading<SpoolStatus> read_spool_status(Cursor& cursor);
// `null` gives none.
Reading<std::optional<RecoverySummary>> read_recovery_summary(Cursor& cursor);
Reading<StoreStatus> read_store_status(Cursor& cursor);
// `null` gives none.
Reading<std::optional<ContentFetchStatus>> read_content_fetch_status(Cursor& cursor);
Reading<std::vector<DeferredFetch>> read_deferred_fetch(Cursor& cursor);

// The findings answer's lists.
Reading<std::vector<Finding>> read_findings(Cursor& cursor);
Reading<std::vector<ExplanationStep>> read_explanation_step(Cursor& cursor);
// `null` gives none; an empty array an empty list.
Reading<std::optional<std::vector<TechniqueMapping>>> read_technique_mapping(Cursor& cursor);

// The scan progress answer's list.
Reading<std::vector<RefusedTargets>> read_refused_targets(Cursor& cursor);

} // namespace larkspire::contract
