// Enumeration values in their two forms, under both policies.

#include "contract/json/json_cursor.hpp"
#include "contract/records/enumeration_readers.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::contract {
namespace {

// One input and its expected value.
template <class E>
struct Case {
  std::string_view json;
  std::optional<E> expected; // none: unreadable
};

template <class E, class Reader>
void expect_reads(Reader reader, std::initializer_list<Case<E>> cases) {
  for (const auto& c : cases) {
    Cursor cursor(c.json);
    const auto read = reader(cursor);
    // A case counts as read only if the reader succeeds and the cursor then reports its end.
    const bool whole = read.has_value() && cursor.at_end();
    // Stops the loop when readability differs, before read is dereferenced below.
    ASSERT_EQ(whole, c.expected.has_value()) << c.json;
    if (c.expected) {
      EXPECT_EQ(*read, *c.expected) << c.json;
    }
  }
}

// ServiceState is lenient: an unmatched word, including another letter case, padding, a prefix or
// the empty text, reads as unknown, escapes are decoded before matching, yet the value must still
// be a text or an object with exactly one key whose value is null.
TEST(EnumerationReading, LenientWordsFallBackToUnknownButFormsStillMatter) {
  expect_reads<ServiceState>(read_service_state,
                             {
                                 {R"("running")", ServiceState::running},
                                 {R"("stopped")", ServiceState::stopped},
                                 {R"("Running")", ServiceState::unknown},
                                 {R"("unknown")", ServiceState::unknown},
                                 {R"("")", ServiceState::unknown},
                                 {R"(" running")", ServiceState::unknown},
                                 {R"("runn")", ServiceState::unknown},
                                 {R"("\u0072unning")", ServiceState::running},
                                 {R"({"running":null})", ServiceState::running},
                                 {R"( { "degraded" : null } )", ServiceState::degraded},
                                 {R"({"whatever":null})", ServiceState::unknown},
                                 {R"({"running":1})", std::nullopt},
                                 {R"({"running":"null"})", std::nullopt},
                                 {R"({"running":null,"stopped":null})", std::nullopt},
                                 {R"({"running":null,})", std::nullopt},
                                 {R"({})", std::nullopt},
                                 {R"({"running"})", std::nullopt},
                                 {R"(null)", std::nullopt},
                                 {R"(1)", std::nullopt},
                                 {R"(true)", std::nullopt},
                                 {R"(["running"])", std::nullopt},
                                 {R"("\ud800")", std::nullopt},
                                 {R"()", std::nullopt},
                             });
}

// JobState is strict: a word outside its list, including another letter case, is unreadable in
// both the text and the object form.
TEST(EnumerationReading, StrictWordsMustBeKnown) {
  expect_reads<JobState>(read_job_state, {
                                             {R"("running")", JobState::running},
                                             {R"("incomplete")", JobState::incomplete},
                                             {R"("Running")", std::nullopt},
                                             {R"("")", std::nullopt},
                                             {R"({"queued":null})", JobState::queued},
                                             {R"({"Queued":null})", std::nullopt},
                                             {R"(null)", std::nullopt},
                                         });
  // StepOutcome's words are the texts "true" and "false"; JSON booleans are not words and fail.
  expect_reads<StepOutcome>(read_step_outcome, {
                                                   {R"("true")", StepOutcome::true_},
                                                   {R"("false")", StepOutcome::false_},
                                                   {R"("unknown")", StepOutcome::unknown},
                                                   {R"(true)", std::nullopt},
                                                   {R"(false)", std::nullopt},
                                               });
  // Here expected is doubly optional: the null case expects a read holding none, while
  // std::nullopt marks an unreadable input such as "unknown", which is not one of FetchOutcome's
  // words.
  expect_reads<std::optional<FetchOutcome>>(
      read_fetch_outcome, {
                              {R"(null)", std::optional<FetchOutcome>{}},
                              {R"("verified")", FetchOutcome::verified},
                              {R"("floor-unreadable")", FetchOutcome::floor_unreadable},
                              {R"({"request-refused":null})", FetchOutcome::request_refused},
                              {R"("unknown")", std::nullopt},
                              {R"("metadata_unusable")", std::nullopt},
                          });
}

// Every word of every enumeration reads as its variant, in both forms.
template <class E, class Reader>
void expect_every_word(Reader reader) {
  // The word list is taken to be in enumerator order, which the index checks below rely on.
  const auto& words = EnumWords<E>::words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string as_text = "\"" + std::string(words[i]) + "\"";
    const std::string as_object = "{\"" + std::string(words[i]) + "\":null}";
    for (const auto& json : {as_text, as_object}) {
      Cursor cursor(json);
      const auto read = reader(cursor);
      ASSERT_TRUE(read.has_value()) << json;
      // The enumerator's value equals its word's position, e.g. the third word reads as the
      // enumerator with value 2, and word_of maps it back to that word.
      EXPECT_EQ(static_cast<std::size_t>(*read), i) << json;
      EXPECT_EQ(word_of(*read), words[i]);
    }
  }
  Cursor cursor(R"("no such word")");
  const auto unknown = reader(cursor);
  // A lenient enumeration reads an unmatched word as the enumerator just past the last word, whose
  // word is "unknown"; a strict one gives none.
  if constexpr (EnumWords<E>::leniency == Leniency::lenient) {
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(static_cast<std::size_t>(*unknown), words.size());
    EXPECT_EQ(word_of(*unknown), "unknown");
  } else {
    EXPECT_FALSE(unknown.has_value());
  }
}

TEST(EnumerationReading, EveryWordOfEveryEnumerationReadsAsItsVariant) {
  expect_every_word<ServiceState>(read_service_state);
  expect_every_word<DeliveryDestination>(read_delivery_destination);
  expect_every_word<QueueLevel>(read_queue_level);
  expect_every_word<CapabilityName>(read_capability_name);
  expect_every_word<CapabilityState>(read_capability_state);
  expect_every_word<Severity>(read_severity);
  expect_every_word<FindingConfidence>(read_finding_confidence);
  expect_every_word<StepOutcome>(read_step_outcome);
  expect_every_word<MappingConfidence>(read_mapping_confidence);
  expect_every_word<TaxonomyState>(read_taxonomy_state);
  expect_every_word<JobState>(read_job_state);
  expect_every_word<RefusalCause>(read_refusal_cause);
  expect_every_word<ErrorClass>(read_error_class);
}

// Matchers compare text exactly: on a miss those for CapabilityName and CapabilityState give
// unknown, the others give none.
TEST(WordMatching, MatchersCompareExactly) {
  EXPECT_EQ(match_capability_name_word("telemetry_upload"), CapabilityName::telemetry_upload);
  EXPECT_EQ(capability_display_name(match_capability_name_word("telemetry_upload")),
            "TelemetryUpload");
  EXPECT_EQ(match_capability_name_word("Telemetry_upload"), CapabilityName::unknown);
  EXPECT_EQ(capability_display_name(match_capability_name_word("")), "Unknown");
  EXPECT_EQ(match_capability_state_word("active"), CapabilityState::active);
  EXPECT_EQ(match_capability_state_word("active "), CapabilityState::unknown);
  EXPECT_EQ(match_fetch_outcome_word("metadata-refused"), FetchOutcome::metadata_refused);
  EXPECT_EQ(match_fetch_outcome_word("unknown"), std::nullopt);
  EXPECT_EQ(match_severity_word("critical"), Severity::critical);
  EXPECT_EQ(match_severity_word("CRITICAL"), std::nullopt);
  EXPECT_EQ(match_job_state_word("cancelled"), JobState::cancelled);
  EXPECT_EQ(match_job_state_word("canceled"), std::nullopt);
  EXPECT_EQ(match_refusal_cause_word("path_not_absolute"), RefusalCause::path_not_absolute);
  EXPECT_EQ(match_refusal_cause_word("path-not-absolute"), std::nullopt);
}

// capability_display_names runs parallel to the word list, so position i in both names the same
// capability.
TEST(WordMatching, EveryCapabilityWordHasTheDisplayNameInItsPosition) {
  const auto& words = EnumWords<CapabilityName>::words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(capability_display_name(match_capability_name_word(words[i])),
              capability_display_names[i]);
  }
}

} // namespace
} // namespace larkspire::contract
