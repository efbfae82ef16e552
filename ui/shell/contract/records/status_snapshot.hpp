/*
 * Declares the snapshot's top-level record and its identity and service sections, plus the traits
 * that let the generic reader decode them; the other section types come from the included headers.
 * read_status_snapshot hands the body to read_body, which reads each field by its kind through its
 * type's trait, descending into the section records and lists. Every record here is lenient, so
 * unknown keys are skipped at each level, while a failure in any nested field fails the whole
 * reply.
 */
#pragma once
// The endpoint's whole account of itself, as its snapshot reply carries it.

#include "contract/json/record_fields.hpp"
#include "contract/json/values.hpp"
#include "contract/records/capabilities.hpp"
#include "contract/records/content_fetch.hpp"
#include "contract/records/counter_sections.hpp"
#include "contract/records/enumerations.hpp"
#include "contract/records/loss.hpp"
#include "contract/records/queue_spool_store.hpp"
#include "contract/records/sensors.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace larkspire::contract {

struct AgentIdentity {
  std::string agent_id;
  std::string boot_id;
  std::string version;
  std::string os;
  std::string arch;
  // Defaulted and optional: an absent key or null both give none.
  std::optional<std::string> build_stamp;

  friend bool operator==(const AgentIdentity&, const AgentIdentity&) = default;
};

struct ServiceStatus {
  // Read with ServiceState's lenient word list: an unrecognised word reads as unknown instead of
  // failing.
  ServiceState state = ServiceState::unknown;
  // Optional: an absent key or null gives none.
  std::optional<std::uint64_t> uptime_seconds;
  std::optional<Time> started_at;

  friend bool operator==(const ServiceStatus&, const ServiceStatus&) = default;
};

struct StatusSnapshot {
  std::string schema_version; // compared by the pipe client, not here
  Time generated_at;
  AgentIdentity agent;
  ServiceStatus service;
  CapabilityManifest capabilities;
  std::vector<SensorStatus> sensors;
  // identity, network, detection, store, projection and loss are defaulted: an absent key gives a
  // default-constructed value, while null makes the whole reply unreadable.
  IdentityStatus identity;
  NetworkStatus network;
  DetectionStatus detection;
  QueueStatus queue;
  SpoolStatus spool;
  StoreStatus store;
  ProjectionStatus projection;
  // Defaulted optional: an absent key or null leaves it none.
  std::optional<ContentFetchStatus> content;
  DeliveryStatus delivery;
  std::vector<LossSummary> loss;

  friend bool operator==(const StatusSnapshot&, const StatusSnapshot&) = default;
};

// The whole body of a snapshot reply, exactly as received; none when it is
// unreadable (the failure carries no description).
std::optional<StatusSnapshot> read_status_snapshot(std::string_view body);

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<AgentIdentity> {
  static constexpr Policy policy = Policy::lenient;
  // In the array form the first five elements are needed; build_stamp, the only defaulted field
  // and the last, may be left off.
  static constexpr auto fields =
      std::make_tuple(field<&AgentIdentity::agent_id>("agent_id", FieldKind::required),
                      field<&AgentIdentity::boot_id>("boot_id", FieldKind::required),
                      field<&AgentIdentity::version>("version", FieldKind::required),
                      field<&AgentIdentity::os>("os", FieldKind::required),
                      field<&AgentIdentity::arch>("arch", FieldKind::required),
                      field<&AgentIdentity::build_stamp>("build_stamp", FieldKind::defaulted));
};

template <>
struct RecordTraits<ServiceStatus> {
  static constexpr Policy policy = Policy::lenient;
  // Both trailing fields are optional, not defaulted, so the array form must carry all three
  // elements.
  static constexpr auto fields =
      std::make_tuple(field<&ServiceStatus::state>("state", FieldKind::required),
                      field<&ServiceStatus::uptime_seconds>("uptime_seconds", FieldKind::optional),
                      field<&ServiceStatus::started_at>("started_at", FieldKind::optional));
};

template <>
struct RecordTraits<StatusSnapshot> {
  static constexpr Policy policy = Policy::lenient;
  // In the array form the last non-defaulted field is delivery, the fifteenth, so at least fifteen
  // elements are needed; the defaulted sections before it must be given, and only loss may be left
  // off.
  static constexpr auto fields =
      std::make_tuple(field<&StatusSnapshot::schema_version>("schema_version", FieldKind::required),
                      field<&StatusSnapshot::generated_at>("generated_at", FieldKind::required),
                      field<&StatusSnapshot::agent>("agent", FieldKind::required),
                      field<&StatusSnapshot::service>("service", FieldKind::required),
                      field<&StatusSnapshot::capabilities>("capabilities", FieldKind::required),
                      field<&StatusSnapshot::sensors>("sensors", FieldKind::required),
                      field<&StatusSnapshot::identity>("identity", FieldKind::defaulted),
                      field<&StatusSnapshot::network>("network", FieldKind::defaulted),
                      field<&StatusSnapshot::detection>("detection", FieldKind::defaulted),
                      field<&StatusSnapshot::queue>("queue", FieldKind::required),
                      field<&StatusSnapshot::spool>("spool", FieldKind::required),
                      field<&StatusSnapshot::store>("store", FieldKind::defaulted),
                      field<&StatusSnapshot::projection>("projection", FieldKind::defaulted),
                      field<&StatusSnapshot::content>("content", FieldKind::defaulted),
                      field<&StatusSnapshot::delivery>("delivery", FieldKind::required),
                      field<&StatusSnapshot::loss>("loss", FieldKind::defaulted));
};

} // namespace larkspire::contract
