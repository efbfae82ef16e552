/*
 * Declares the capability manifest and its entries, with the field tables that drive their
 * reading. Both records are lenient. An entry can arrive as an object or as an array in field
 * order, and every entry is kept in input order.
 */
#pragma once
// The snapshot's `capabilities` section: which capabilities the endpoint has
// and in which state.

#include "contract/json/record_fields.hpp"
#include "contract/json/values.hpp"
#include "contract/records/enumerations.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace larkspire::contract {

// Both enumerations default to unknown, which is what an unrecognised word becomes under the
// lenient policy.
struct CapabilityEntry {
  CapabilityName capability = CapabilityName::unknown;
  CapabilityState state = CapabilityState::unknown;
  // A null reason in the array form leaves the field empty, and it is then left off the page.
  std::optional<std::string> reason;

  friend bool operator==(const CapabilityEntry&, const CapabilityEntry&) = default;
};

struct CapabilityManifest {
  std::string snapshot_id;
  std::string agent_version;
  Time created_at;
  std::vector<CapabilityEntry> entries; // the endpoint's order, duplicates kept

  friend bool operator==(const CapabilityManifest&, const CapabilityManifest&) = default;
};

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<CapabilityEntry> {
  static constexpr Policy policy = Policy::lenient;
  // For example, ["scanning","sleeping",null] gives capability scanning, state unknown and no
  // reason.
  static constexpr auto fields =
      std::make_tuple(field<&CapabilityEntry::capability>("capability", FieldKind::required),
                      field<&CapabilityEntry::state>("state", FieldKind::required),
                      field<&CapabilityEntry::reason>("reason", FieldKind::optional));
};

template <>
struct RecordTraits<CapabilityManifest> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields = std::make_tuple(
      field<&CapabilityManifest::snapshot_id>("snapshot_id", FieldKind::required),
      field<&CapabilityManifest::agent_version>("agent_version", FieldKind::required),
      field<&CapabilityManifest::created_at>("created_at", FieldKind::required),
      field<&CapabilityManifest::entries>("entries", FieldKind::required));
};

} // namespace larkspire::contract
