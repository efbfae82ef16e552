// The JSON the host hands to the page. The host reads every endpoint answer
// into typed records and writes them out again, so the page can rely on:
// objects only (never arrays for records), no `null`, optional fields left
// out when they have no value, counters as plain numbers, times as RFC 3339
// texts in UTC ending in 'Z', and lenient enumeration words it does not know
// already turned into 'unknown'.

/** An RFC 3339 instant in UTC, e.g. '2026-03-01T09:00:00.500Z'. */
export type TimeText = string;

/** A non-negative integer (64-bit on the endpoint; may exceed 2^53 in theory). */
export type Counter = number;

// Lenient enumerations: a newer endpoint's word reaches the page as 'unknown'.
export type ServiceStateWord = 'running' | 'degraded' | 'stopped' | 'unknown';
export type DeliveryDestinationWord =
  | 'none'
  | 'file-sink-local'
  | 'loopback-ingest'
  | 'configured-host'
  | 'unknown';
export type QueueLevelWord = 'normal' | 'elevated' | 'critical' | 'shedding' | 'unknown';
export type CapabilityNameWord =
  | 'process_observation'
  | 'file_observation'
  | 'network_observation'
  | 'posture_inventory'
  | 'scanning'
  | 'detection'
  | 'ransomware_behavior'
  | 'quarantine'
  | 'response'
  | 'prevention'
  | 'forensic_capture'
  | 'telemetry_upload'
  | 'durable_retention'
  | 'unknown';
export type CapabilityStateWord =
  | 'compiled'
  | 'installed'
  | 'enabled'
  | 'active'
  | 'degraded'
  | 'unsupported'
  | 'unknown';

// Strict enumerations: the host never lets an unknown word through.
export type FetchOutcomeWord =
  | 'verified'
  | 'unreachable'
  | 'metadata-unusable'
  | 'metadata-not-well-formed'
  | 'metadata-refused'
  | 'request-refused'
  | 'floor-unreadable';
export type SeverityWord = 'informational' | 'low' | 'medium' | 'high' | 'critical';
export type FindingConfidenceWord = 'partial' | 'full';
export type StepOutcomeWord = 'true' | 'false' | 'unknown';
export type MappingConfidenceWord = 'reviewed' | 'unreviewed';
export type TaxonomyStateWord = 'current' | 'deprecated';
export type JobStateWord = 'queued' | 'running' | 'completed' | 'cancelled' | 'incomplete';
export type RefusalCauseWord =
  | 'vanished'
  | 'grew'
  | 'shrank'
  | 'is_symlink'
  | 'too_large'
  | 'path_not_absolute'
  | 'unreadable';

export interface AgentIdentity {
  agent_id: string;
  arch: string;
  boot_id: string;
  build_stamp?: string;
  os: string;
  version: string;
}

export interface ServiceStatus {
  started_at?: TimeText;
  state: ServiceStateWord;
  uptime_seconds?: Counter;
}

export interface CapabilityEntry {
  capability: CapabilityNameWord;
  reason?: string;
  state: CapabilityStateWord;
}

export interface CapabilityManifest {
  agent_version: string;
  created_at: TimeText;
  entries: CapabilityEntry[];
  snapshot_id: string;
}

export interface SensorStatus {
  collecting: boolean;
  events_observed: Counter;
  last_event_at?: TimeText;
  native_dropped: Counter;
  reason?: string;
  records_refused: Counter;
  records_undecoded: Counter;
  sensor: string;
}

export interface LossSummary {
  count: Counter;
  lower_bound: boolean;
  reason: string;
  source: string;
}

export interface IdentityStatus {
  corrections_emitted: Counter;
  orphaned: Counter;
  parents_resolved: Counter;
  pid_reused: Counter;
  snapshot_unavailable: Counter;
  snapshots: Counter;
}

export interface NetworkStatus {
  flows_attributed: Counter;
  flows_attribution_resolved: Counter;
  flows_attribution_stale: Counter;
  flows_attribution_unknown: Counter;
  flows_ended: Counter;
  flows_observed: Counter;
  flows_snapshot: Counter;
  flows_tuple_reused: Counter;
  flows_unqualified: Counter;
  flows_undecodable: Counter;
  records_undecoded: Counter;
}

export interface DetectionStatus {
  activated_at?: TimeText;
  findings: Counter;
  generation?: string;
  indicators_loaded: Counter;
  matches: Counter;
  matches_actionable: Counter;
  rules_loaded: Counter;
  rules_undecided: Counter;
}

export interface DeliveryStatus {
  batches_retried: Counter;
  batches_sent: Counter;
  consecutive_acks_without_release: Counter;
  /** 32-bit on the endpoint. */
  consecutive_failures: Counter;
  destination: DeliveryDestinationWord;
  last_attempt_at?: TimeText;
  last_success_at?: TimeText;
  malformed_acks: Counter;
  profile: string;
  records_accepted: Counter;
  records_rejected: Counter;
}

export interface ProjectionStatus {
  policy_hash: string;
  records_input: Counter;
  records_projected: Counter;
  records_redacted: Counter;
  records_truncated: Counter;
  records_withheld: Counter;
}

export interface QueueStatus {
  depth_bytes: Counter;
  depth_records: Counter;
  level: QueueLevelWord;
  oldest_age_seconds: Counter;
  shed_records: Counter;
}

export interface RecoverySummary {
  bytes_discarded: Counter;
  frames_foreign_route: Counter;
  frames_recovered: Counter;
  records_expired: Counter;
  records_shed: Counter;
}

export interface SpoolStatus {
  append_errors: Counter;
  bytes: Counter;
  last_recovery?: RecoverySummary;
  lost: Counter;
  oldest_age_seconds: Counter;
  quota_bytes: Counter;
  records: Counter;
  reserve_remaining_bytes: Counter;
}

export interface StoreStatus {
  bytes: Counter;
  bytes_discarded_on_open: Counter;
  commit_errors: Counter;
  evicted_on_open: Counter;
  expired_on_open: Counter;
  quota_bytes: Counter;
  records: Counter;
  records_evicted: Counter;
}

export interface DeferredFetch {
  /** 32-bit on the endpoint. */
  failures: Counter;
  last_failure_at: TimeText;
  next_attempt_at: TimeText;
  reason: string;
  target_id: string;
  version: string;
}

export interface ContentFetchStatus {
  deferred: DeferredFetch[];
  last_attempt_finished_at?: TimeText;
  last_attempt_started_at?: TimeText;
  last_outcome?: FetchOutcomeWord;
}

/**
 * The status snapshot as the page receives it from `getStatusSnapshot()`.
 * Only `content`, `loss` and the optional fields within the sections are ever
 * left out: a section the endpoint did not send among `identity`, `network`,
 * `detection`, `store` and `projection` arrives filled in with zeros.
 */
export interface StatusSnapshot {
  agent: AgentIdentity;
  capabilities: CapabilityManifest;
  /** Absent when the endpoint reported no content-fetch status. */
  content?: ContentFetchStatus;
  delivery: DeliveryStatus;
  detection: DetectionStatus;
  generated_at: TimeText;
  identity: IdentityStatus;
  /** Absent when the endpoint declared no loss; never an empty array. */
  loss?: LossSummary[];
  network: NetworkStatus;
  projection: ProjectionStatus;
  queue: QueueStatus;
  schema_version: string;
  sensors: SensorStatus[];
  service: ServiceStatus;
  spool: SpoolStatus;
  store: StoreStatus;
}

/**
 * What a view reads when it draws even without the members K, for instance a
 * snapshot section, whose figures it then shows as Unavailable. Any `T` is
 * one; inside the view the compiler asks for a guard on each of K.
 */
export type MaybeWithout<T, K extends keyof T> = Omit<T, K> & Partial<Pick<T, K>>;

export interface ExplanationStep {
  field?: string;
  operator: string;
  outcome: StepOutcomeWord;
}

export interface TechniqueMapping {
  attack_release: string;
  confidence: MappingConfidenceWord;
  tactic: string;
  taxonomy_state: TaxonomyStateWord;
  technique_id: string;
  technique_name: string;
}

export interface Finding {
  /** Absent means 'not reported'; an empty array is a reported empty list. */
  attack?: TechniqueMapping[];
  confidence: FindingConfidenceWord;
  /** 32-bit on the endpoint. */
  evaluation_steps: Counter;
  /** UUIDs, 36 lower-case characters. */
  evidence_event_ids: string[];
  explanation: ExplanationStep[];
  finding_code: string;
  finding_id: string;
  observed_at: TimeText;
  rule_content_hash: string;
  rule_id: string;
  rule_revision: Counter;
  schema_version: string;
  severity: SeverityWord;
}

/** The answer of `getFindings()`. */
export interface FindingsResponseBody {
  /** 32-bit on the endpoint. */
  applied_limit: Counter;
  findings: Finding[];
  /** 32-bit on the endpoint. */
  omitted_by_limit: Counter;
}

/** The answer of `startScan()`. */
export interface ScanAcceptedBody {
  accepted_at: TimeText;
  job_id: string;
}

export interface RefusedTargets {
  cause: RefusalCauseWord;
  /** 32-bit on the endpoint. */
  count: Counter;
}

/** The answer of `scanProgress()`. */
export interface ScanProgressBody {
  accepted_at: TimeText;
  /** 32-bit on the endpoint. */
  examined: Counter;
  finished_at?: TimeText;
  /** 32-bit on the endpoint. */
  findings: Counter;
  job_id: string;
  refusals: RefusedTargets[];
  state: JobStateWord;
}
