// Walks the field table of every record over a full fixture: each required
// key removed, each field given as null, an unknown key inserted, the record
// in array form at every length. The expectations come from the field kinds
// and policies; the accepted array lengths are listed per record by hand.

#include "contract/json/record_fields.hpp"
#include "contract/page/page_json.hpp"
#include "contract/records/findings.hpp"
#include "contract/records/scan_answers.hpp"
#include "contract/records/status_snapshot.hpp"
#include "record_fixtures.hpp"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace larkspire::contract {
namespace {

using Json = nlohmann::ordered_json;
using testing::PageRoad;
using testing::read_testdata;

// These tell a std::optional or std::vector member apart from other member types, for the default
// JSON and for the array-form conversion below.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A type with a reading table. This is how nested records are found, and the conversion to the
// array form stops at any other type.
template <class T>
concept HasTable = requires {
  RecordTraits<T>::fields;
};

template <class R, class F>
void for_each_field(F&& visit) {
  // The fold over the comma operator calls `visit` once per table entry, in the table's order,
  // which is also the order of the array form.
  std::apply([&](const auto&... field) { (visit(field), ...); }, RecordTraits<R>::fields);
}

// The number of entries in R's reading table, which must equal the count in its PageFields.
template <class R>
constexpr std::size_t field_count =
    std::tuple_size_v<std::remove_cvref_t<decltype(RecordTraits<R>::fields)>>;

// The JSON a fixture may leave out for a defaulted field, written out so that
// the array form can carry it: 0, empty, none, or a record of those.
template <class T>
Json default_json() {
  if constexpr (IsOptional<T>::value) {
    // An array cannot leave a position out, so a missing optional is written as null in its place.
    return nullptr;
  } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t>) {
    return 0;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "";
  } else if constexpr (IsVector<T>::value) {
    return Json::array();
  } else if constexpr (requires { RecordTraits<T>::fields; }) {
    Json array = Json::array();
    for_each_field<T>([&](const auto& field) {
      array.push_back(default_json<typename std::remove_cvref_t<decltype(field)>::value_type>());
    });
    return array;
  } else {
    // Any other type, such as Time, Uuid, bool or an enumeration, has no default here. The failure
    // is recorded, and null is returned so that the walk can go on.
    ADD_FAILURE() << "the fixture must give this field";
    return nullptr;
  }
}

// Turns every record object inside `value` (of type T) into its array form.
template <class T>
void to_array_form(Json& value) {
  if constexpr (IsOptional<T>::value) {
    if (!value.is_null()) to_array_form<typename T::value_type>(value);
  } else if constexpr (IsVector<T>::value) {
    // A value that is not an array is left for the reader to refuse.
    if (value.is_array()) {
      for (auto& element : value)
        to_array_form<typename T::value_type>(element);
    }
  } else if constexpr (HasTable<T>) {
    // A null or an array already in place is kept as it is.
    if (!value.is_object()) return;
    Json array = Json::array();
    for_each_field<T>([&](const auto& field) {
      using Member = typename std::remove_cvref_t<decltype(field)>::value_type;
      const std::string key(field.key);
      if (value.contains(key)) {
        // The element is copied because `value` is overwritten with the finished array at the end.
        Json element = value[key];
        to_array_form<Member>(element);
        array.push_back(element);
      } else {
        array.push_back(default_json<Member>());
      }
    });
    value = array;
  }
}

struct Site {
  std::string record;
  std::string fixture;
  std::string pointer; // JSON pointer to one object of the record in the fixture
  PageRoad road;
  std::set<std::size_t> array_lengths; // the lengths the record accepts
};

std::optional<std::string> road_of(const Site& site, const Json& document) {
  // dump() writes the keys in insertion order, so an edited document keeps the fixture's order,
  // and an inserted key goes last.
  return site.road(document.dump());
}

// What the walk needs of one field. The checks themselves are plain code run
// once per field, not a copy per member type: that keeps this file's build
// time to a fraction.
struct FieldFacts {
  std::string key;
  FieldKind kind;
  // Whether the C++ member is a std::optional, which decides whether a defaulted field may also be
  // given as null.
  bool member_is_optional;
};

struct RecordFacts {
  bool strict;
  std::vector<FieldFacts> fields;
  // to_array_form instantiated for the record, so the walk itself needs no template.
  void (*to_array_form)(Json&);
};

template <class R>
RecordFacts record_facts() {
  // A strict policy refuses unknown keys, while any other policy ignores them.
  RecordFacts facts{RecordTraits<R>::policy == Policy::strict, {}, &to_array_form<R>};
  for_each_field<R>([&](const auto& field) {
    using Member = typename std::remove_cvref_t<decltype(field)>::value_type;
    facts.fields.push_back({std::string(field.key), field.kind, IsOptional<Member>::value});
  });
  return facts;
}

// Each check edits a fresh copy of the whole document at `at` and runs the record's road on it.
// `baseline` is the page text of the unedited fixture.
void walk_field(const Site& site, const Json& document, const Json::json_pointer& at,
                const std::optional<std::string>& baseline, bool strict, const FieldFacts& field) {
  const std::string& key = field.key;
  SCOPED_TRACE("field " + key);
  // ASSERT only leaves this field's walk, so the remaining fields are still checked.
  ASSERT_TRUE(document.at(at).contains(key)) << "the fixture must give every key";

  Json removed = document;
  removed.at(at).erase(key);
  // Removing a key makes the body unreadable only when the field is required.
  EXPECT_EQ(road_of(site, removed).has_value(), field.kind != FieldKind::required) << "key removed";

  Json nulled = document;
  nulled.at(at)[key] = nullptr;
  // Null is read for an optional field, or for a defaulted field whose member is std::optional. A
  // defaulted list or counter refuses null.
  const bool null_reads = field.kind == FieldKind::optional ||
                          (field.kind == FieldKind::defaulted && field.member_is_optional);
  EXPECT_EQ(road_of(site, nulled).has_value(), null_reads) << "value null";

  if (null_reads) {
    // Left out and given as null are the same for the page.
    EXPECT_EQ(road_of(site, nulled), road_of(site, removed));
  }

  // The same key in other letter case is another key.
  Json recased = document;
  std::string upper = key;
  // The first letter is upper-cased by its ASCII offset, which assumes that the key starts with a
  // lower-case letter, so "severity" becomes "Severity".
  upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
  // The original key stays in place, so the copy holds both spellings.
  recased.at(at)[upper] = document.at(at)[key];
  if (strict) {
    EXPECT_FALSE(road_of(site, recased).has_value()) << "key in other case";
  } else {
    EXPECT_EQ(road_of(site, recased), baseline) << "key in other case";
  }
}

void walk_record(const Site& site, const RecordFacts& record) {
  const Json document = Json::parse(read_testdata(site.fixture));
  // An empty pointer refers to the whole document.
  const Json::json_pointer at(site.pointer);
  const auto baseline = road_of(site, document);
  ASSERT_TRUE(baseline.has_value()) << "the fixture itself must be readable";
  ASSERT_TRUE(document.at(at).is_object());

  for (const auto& field : record.fields)
    walk_field(site, document, at, baseline, record.strict, field);

  Json unknown = document;
  // The unknown value nests nulls and empty arrays, so a lenient reader must skip all of it, not
  // just a scalar.
  unknown.at(at)["zz_newer_field"] = Json::parse(R"({"deep":[1,{"x":null},[[]]],"t":"u"})");
  if (record.strict) {
    EXPECT_FALSE(road_of(site, unknown).has_value()) << "unknown key in a strict record";
  } else {
    EXPECT_EQ(road_of(site, unknown), baseline) << "unknown key in a lenient record";
  }

  Json as_array = document;
  // Only the record at `at` and the records nested in it are turned into arrays; the rest of the
  // fixture stays in object form.
  record.to_array_form(as_array.at(at));
  EXPECT_EQ(road_of(site, as_array), baseline) << "array form " << as_array.at(at).dump();

  const std::size_t field_total = record.fields.size();
  // Every prefix of the array form is tried, from 0 elements up to all of them, plus one array
  // with an extra element. For a record of 2 fields, that means lengths 0, 1, 2 and 3.
  for (std::size_t length = 0; length <= field_total + 1; ++length) {
    Json sized = as_array;
    Json& array = sized.at(at);
    if (length <= field_total) {
      array.erase(array.begin() + static_cast<std::ptrdiff_t>(length), array.end());
    } else {
      // The extra trailing element is a 0, whatever the field types are.
      array.push_back(0);
    }
    // Only the lengths listed by hand for the site may read. A length below the field count reads
    // only where trailing fields may be left out.
    EXPECT_EQ(road_of(site, sized).has_value(), site.array_lengths.contains(length))
        << "array of " << length << " elements";
  }
}

template <class R>
void walk(const Site& site) {
  walk_record(site, record_facts<R>());
}

template <class R>
struct Walk {
  // A plain function per record type, so that sites of different records fit in one vector of test
  // parameters.
  static void run(const Site& site) { walk<R>(site); }
};

struct SiteCase {
  Site site;
  void (*run)(const Site&);
};

template <class R>
SiteCase site_of(std::string record, std::string fixture, std::string pointer, PageRoad road,
                 std::set<std::size_t> lengths) {
  return {{std::move(record), std::move(fixture), std::move(pointer), road, std::move(lengths)},
          &Walk<R>::run};
}

// Each pointer names one object of the record in its fixture, with /0 taking the first element of
// a list. The fixture must give every key of that object.
std::vector<SiteCase> all_sites() {
  using namespace testing;
  const std::string snapshot = "rich-snapshot.json";
  const std::string findings = "rich-findings.json";
  return {
      site_of<StatusSnapshot>("StatusSnapshot", snapshot, "", snapshot_page, {15, 16}),
      site_of<AgentIdentity>("AgentIdentity", snapshot, "/agent", snapshot_page, {5, 6}),
      site_of<ServiceStatus>("ServiceStatus", snapshot, "/service", snapshot_page, {3}),
      site_of<CapabilityManifest>("CapabilityManifest", snapshot, "/capabilities", snapshot_page,
                                  {4}),
      site_of<CapabilityEntry>("CapabilityEntry", snapshot, "/capabilities/entries/0",
                               snapshot_page, {3}),
      site_of<SensorStatus>("SensorStatus", snapshot, "/sensors/0", snapshot_page, {8}),
      site_of<LossSummary>("LossSummary", snapshot, "/loss/0", snapshot_page, {4}),
      site_of<IdentityStatus>("IdentityStatus", snapshot, "/identity", snapshot_page, {3, 4, 5, 6}),
      site_of<NetworkStatus>("NetworkStatus", snapshot, "/network", snapshot_page, {9, 10, 11}),
      site_of<DetectionStatus>("DetectionStatus", snapshot, "/detection", snapshot_page, {8}),
      site_of<DeliveryStatus>("DeliveryStatus", snapshot, "/delivery", snapshot_page, {9, 10, 11}),
      site_of<ProjectionStatus>("ProjectionStatus", snapshot, "/projection", snapshot_page, {6}),
      site_of<QueueStatus>("QueueStatus", snapshot, "/queue", snapshot_page, {5}),
      site_of<SpoolStatus>("SpoolStatus", snapshot, "/spool", snapshot_page, {8}),
      site_of<RecoverySummary>("RecoverySummary", snapshot, "/spool/last_recovery", snapshot_page,
                               {2, 3, 4, 5}),
      site_of<StoreStatus>("StoreStatus", snapshot, "/store", snapshot_page, {8}),
      site_of<ContentFetchStatus>("ContentFetchStatus", snapshot, "/content", snapshot_page,
                                  {1, 2, 3, 4}),
      site_of<DeferredFetch>("DeferredFetch", snapshot, "/content/deferred/0", snapshot_page, {6}),
      site_of<FindingsResponseBody>("FindingsResponseBody", findings, "", findings_page, {3}),
      site_of<Finding>("Finding", findings, "/findings/0", findings_page, {12, 13}),
      site_of<ExplanationStep>("ExplanationStep", findings, "/findings/0/explanation/0",
                               findings_page, {3}),
      site_of<TechniqueMapping>("TechniqueMapping", findings, "/findings/0/attack/0", findings_page,
                                {6}),
      site_of<ScanAcceptedBody>("ScanAcceptedBody", "scan-accepted.json", "", scan_accepted_page,
                                {2}),
      site_of<ScanProgressBody>("ScanProgressBody", "scan-progress.json", "", scan_progress_page,
                                {7}),
      site_of<RefusedTargets>("RefusedTargets", "scan-progress.json", "/refusals/0",
                              scan_progress_page, {2}),
      site_of<ErrorBody>("ErrorBody", "error.json", "", error_text, {2}),
  };
}

class RecordTable : public ::testing::TestWithParam<SiteCase> {};

TEST_P(RecordTable, KindsPoliciesAndArrayFormsHold) {
  // Runs the walk that was instantiated for this site's record type.
  GetParam().run(GetParam().site);
}

// Each instance is named after its record, so a failure names the record type.
INSTANTIATE_TEST_SUITE_P(EveryRecord, RecordTable, ::testing::ValuesIn(all_sites()),
                         [](const auto& test) { return test.param.site.record; });

// The whole fixtures in array form, records nested at every depth, give the
// same page JSON as the object form.
TEST(ArrayForm, WholeFixturesInArrayFormGiveTheSamePageJson) {
  struct Case {
    std::string fixture;
    PageRoad road;
    void (*convert)(Json&);
  };
  using namespace testing;
  const std::vector<Case> cases = {
      {"rich-snapshot.json", snapshot_page, &to_array_form<StatusSnapshot>},
      {"minimal-snapshot.json", snapshot_page, &to_array_form<StatusSnapshot>},
      {"rich-findings.json", findings_page, &to_array_form<FindingsResponseBody>},
      {"scan-progress.json", scan_progress_page, &to_array_form<ScanProgressBody>},
      {"scan-accepted.json", scan_accepted_page, &to_array_form<ScanAcceptedBody>},
      {"error.json", error_text, &to_array_form<ErrorBody>},
  };
  for (const auto& c : cases) {
    Json document = Json::parse(read_testdata(c.fixture));
    const auto baseline = c.road(document.dump());
    ASSERT_TRUE(baseline.has_value()) << c.fixture;
    // Records at every depth are converted, starting from the top-level record.
    c.convert(document);
    // After the conversion the top-level record itself must be an array.
    ASSERT_TRUE(document.is_array()) << c.fixture;
    EXPECT_EQ(c.road(document.dump()), baseline) << c.fixture << ": " << document.dump();
  }
}

// Every field that is read is also written, under the same key and member.
template <class R>
void expect_page_fields_match_the_table() {
  SCOPED_TRACE(typeid(R).name());
  constexpr std::size_t page_count =
      std::tuple_size_v<std::remove_cvref_t<decltype(PageFields<R>::fields)>>;
  // The counts are equal and each read field is matched exactly once, so the two lists correspond
  // one to one.
  EXPECT_EQ(page_count, field_count<R>);
  for_each_field<R>([](const auto& field) {
    using ReadField = std::remove_cvref_t<decltype(field)>;
    int matches = 0;
    std::apply(
        [&](const auto&... written) {
          (
              [&] {
                using Written = std::remove_cvref_t<decltype(written)>;
                // Member pointers of different types cannot be compared with ==, so the types are
                // checked first, at compile time.
                if constexpr (std::is_same_v<decltype(Written::member),
                                             decltype(ReadField::member)>) {
                  // A match needs both the same member and the same key.
                  if (Written::member == ReadField::member && written.key == field.key) ++matches;
                }
              }(),
              ...);
        },
        PageFields<R>::fields);
    // Zero means the field is read but never written; two means it is written twice.
    EXPECT_EQ(matches, 1) << field.key;
  });
}

// Each record with a PageFields list is checked against its reading table.
TEST(PageFieldLists, WriteEveryFieldThatIsRead) {
  expect_page_fields_match_the_table<StatusSnapshot>();
  expect_page_fields_match_the_table<AgentIdentity>();
  expect_page_fields_match_the_table<ServiceStatus>();
  expect_page_fields_match_the_table<CapabilityManifest>();
  expect_page_fields_match_the_table<CapabilityEntry>();
  expect_page_fields_match_the_table<SensorStatus>();
  expect_page_fields_match_the_table<LossSummary>();
  expect_page_fields_match_the_table<IdentityStatus>();
  expect_page_fields_match_the_table<NetworkStatus>();
  expect_page_fields_match_the_table<DetectionStatus>();
  expect_page_fields_match_the_table<DeliveryStatus>();
  expect_page_fields_match_the_table<ProjectionStatus>();
  expect_page_fields_match_the_table<QueueStatus>();
  expect_page_fields_match_the_table<SpoolStatus>();
  expect_page_fields_match_the_table<RecoverySummary>();
  expect_page_fields_match_the_table<StoreStatus>();
  expect_page_fields_match_the_table<ContentFetchStatus>();
  expect_page_fields_match_the_table<DeferredFetch>();
  expect_page_fields_match_the_table<FindingsResponseBody>();
  expect_page_fields_match_the_table<Finding>();
  expect_page_fields_match_the_table<ExplanationStep>();
  expect_page_fields_match_the_table<TechniqueMapping>();
  expect_page_fields_match_the_table<ScanAcceptedBody>();
  expect_page_fields_match_the_table<ScanProgressBody>();
  expect_page_fields_match_the_table<RefusedTargets>();
}

} // namespace
} // namespace larkspire::contract
