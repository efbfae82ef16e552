/*
 * Declares each contract enumeration with a std::uint8_t underlying type and, through an EnumWords
 * specialization, gives each one a leniency and a list of words. A variant is tied to its word
 * only by position: the variant's underlying value indexes the words array. So word_of, and
 * anything else indexing the same array, depends on the enumerator order and the array order
 * staying in step. capability_display_names is a second positional table over CapabilityName, with
 * one extra entry for `unknown`.
 */
#pragma once
// The contract's fourteen closed vocabularies, each variant with its one word
// in variant order. Lenient enumerations end with `unknown`, which has no word
// of its own when read and is written back as "unknown".

#include "contract/json/enum_words.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace larkspire::contract {

// Variants are numbered from 0 in declaration order, so running=0, degraded=1, stopped=2 and
// unknown=3, just past the three words.
enum class ServiceState : std::uint8_t { running, degraded, stopped, unknown };
enum class DeliveryDestination : std::uint8_t {
  none,
  file_sink_local,
  loopback_ingest,
  configured_host,
  unknown
};
enum class QueueLevel : std::uint8_t { normal, elevated, critical, shedding, unknown };
enum class CapabilityName : std::uint8_t {
  process_observation,
  file_observation,
  network_observation,
  posture_inventory,
  scanning,
  detection,
  ransomware_behavior,
  quarantine,
  response,
  prevention,
  forensic_capture,
  telemetry_upload,
  durable_retention,
  unknown
};
enum class CapabilityState : std::uint8_t {
  compiled,
  installed,
  enabled,
  active,
  degraded,
  unsupported,
  unknown
};
enum class FetchOutcome : std::uint8_t {
  verified,
  unreachable,
  metadata_unusable,
  metadata_not_well_formed,
  metadata_refused,
  request_refused,
  floor_unreadable
};
enum class Severity : std::uint8_t { informational, low, medium, high, critical };
enum class FindingConfidence : std::uint8_t { partial, full };
// Trailing underscores let the keywords true and false serve as enumerators, while their words are
// the plain "true" and "false". Unlike the lenient enumerations, `unknown` here is an ordinary
// variant with its own word, at index 2.
enum class StepOutcome : std::uint8_t { true_, false_, unknown };
enum class MappingConfidence : std::uint8_t { reviewed, unreviewed };
enum class TaxonomyState : std::uint8_t { current, deprecated };
enum class JobState : std::uint8_t { queued, running, completed, cancelled, incomplete };
enum class RefusalCause : std::uint8_t {
  vanished,
  grew,
  shrank,
  is_symlink,
  too_large,
  path_not_absolute,
  unreadable
};
enum class ErrorClass : std::uint8_t { denied, unidentified, incompatible };

// The words of each (EnumWords, declared in json/enum_words.hpp).
template <>
struct EnumWords<ServiceState> {
  // Each lenient specialization lists one word fewer than its enumeration has variants; the
  // missing last slot is `unknown`. For example, ServiceState has four variants and a words array
  // of size 3.
  static constexpr Leniency leniency = Leniency::lenient;
  static constexpr std::array<std::string_view, 3> words{"running", "degraded", "stopped"};
};
template <>
struct EnumWords<DeliveryDestination> {
  static constexpr Leniency leniency = Leniency::lenient;
  // Words are spelled independently of enumerator names: these use hyphens where the enumerators
  // use underscores, so file_sink_local is written "file-sink-local".
  static constexpr std::array<std::string_view, 4> words{"none", "file-sink-local",
                                                         "loopback-ingest", "configured-host"};
};
template <>
struct EnumWords<QueueLevel> {
  static constexpr Leniency leniency = Leniency::lenient;
  static constexpr std::array<std::string_view, 4> words{"normal", "elevated", "critical",
                                                         "shedding"};
};
template <>
struct EnumWords<CapabilityName> {
  static constexpr Leniency leniency = Leniency::lenient;
  // Thirteen words for fourteen variants; CapabilityName::unknown has value 13, equal to the array
  // size.
  static constexpr std::array<std::string_view, 13> words{
      "process_observation", "file_observation", "network_observation",
      "posture_inventory",   "scanning",         "detection",
      "ransomware_behavior", "quarantine",       "response",
      "prevention",          "forensic_capture", "telemetry_upload",
      "durable_retention"};
};
template <>
struct EnumWords<CapabilityState> {
  static constexpr Leniency leniency = Leniency::lenient;
  static constexpr std::array<std::string_view, 6> words{"compiled", "installed", "enabled",
                                                         "active",   "degraded",  "unsupported"};
};
template <>
struct EnumWords<FetchOutcome> {
  // Strict, with no `unknown` variant: each of the seven variants has a word, so word_of never
  // reaches its fallback for a declared FetchOutcome.
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 7> words{
      "verified",         "unreachable",     "metadata-unusable", "metadata-not-well-formed",
      "metadata-refused", "request-refused", "floor-unreadable"};
};
template <>
struct EnumWords<Severity> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 5> words{"informational", "low", "medium", "high",
                                                         "critical"};
};
template <>
struct EnumWords<FindingConfidence> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 2> words{"partial", "full"};
};
template <>
struct EnumWords<StepOutcome> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 3> words{"true", "false", "unknown"};
};
template <>
struct EnumWords<MappingConfidence> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 2> words{"reviewed", "unreviewed"};
};
template <>
struct EnumWords<TaxonomyState> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 2> words{"current", "deprecated"};
};
template <>
struct EnumWords<JobState> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 5> words{"queued", "running", "completed",
                                                         "cancelled", "incomplete"};
};
template <>
struct EnumWords<RefusalCause> {
  static constexpr Leniency leniency = Leniency::strict;
  // These words keep underscores while FetchOutcome's use hyphens, so no single spelling rule
  // holds across enumerations and each array must be written out exactly.
  static constexpr std::array<std::string_view, 7> words{
      "vanished", "grew", "shrank", "is_symlink", "too_large", "path_not_absolute", "unreadable"};
};
template <>
struct EnumWords<ErrorClass> {
  static constexpr Leniency leniency = Leniency::strict;
  static constexpr std::array<std::string_view, 3> words{"denied", "unidentified", "incompatible"};
};

// The word of a variant, as the page writers write it; the fallback variant of
// a lenient enumeration is written as "unknown".
template <class E>
constexpr std::string_view word_of(E value) {
  // Turns the variant into its position. For example, QueueLevel::shedding gives 3 and the word
  // "shedding". QueueLevel::unknown gives 4, which equals words.size() and falls through to
  // "unknown".
  const auto index = static_cast<std::size_t>(value);
  const auto& words = EnumWords<E>::words;
  return index < words.size() ? words[index] : std::string_view{"unknown"};
}

// Display names of CapabilityName, in variant order.
constexpr std::array<std::string_view, 14> capability_display_names{
    "ProcessObservation", "FileObservation", "NetworkObservation", "PostureInventory",
    "Scanning",           "Detection",       "RansomwareBehavior", "Quarantine",
    "Response",           "Prevention",      "ForensicCapture",    "TelemetryUpload",
    "DurableRetention",   "Unknown"};

// Indexes the table directly by underlying value, so the table must keep one entry for each
// variant, 14 for indices 0 to 13; CapabilityName::unknown maps to "Unknown".
constexpr std::string_view capability_display_name(CapabilityName name) {
  return capability_display_names[static_cast<std::size_t>(name)];
}

} // namespace larkspire::contract
