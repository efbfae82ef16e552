// Records read from their object and array forms, with the field kinds and
// the two policies, on a few records made for the test.

#include "contract/json/value_reader.hpp"
#include "contract/records/enumerations.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace larkspire::contract {
namespace test_records {

// Lenient with a defaulted label, so it reads from {"count":1} or [1] with an empty label.
struct Part {
  std::uint64_t count;
  std::string label;
  friend bool operator==(const Part&, const Part&) = default;
};

// Lenient; the fields cover every kind, and the array form must reach `size`.
struct Sample {
  std::string id;
  std::optional<std::uint64_t> size;
  std::uint32_t small;
  bool flag;
  std::optional<Time> when;
  std::optional<Uuid> event;
  ServiceState state;
  std::vector<Part> parts;
  Part part;
  friend bool operator==(const Sample&, const Sample&) = default;
};

// Strict, with a strict enumeration and an optional text.
struct Verdict {
  JobState state;
  std::optional<std::string> note;
  friend bool operator==(const Verdict&, const Verdict&) = default;
};

// A defaulted field ahead of a required one.
struct Pair {
  std::uint64_t first;
  std::string second;
  friend bool operator==(const Pair&, const Pair&) = default;
};

// A strict record holding a lenient one holding a strict one.
struct Holder {
  std::vector<Verdict> verdicts;
  friend bool operator==(const Holder&, const Holder&) = default;
};
struct Outer {
  Holder holder;
  std::uint64_t total;
  friend bool operator==(const Outer&, const Outer&) = default;
};

} // namespace test_records

using test_records::Holder;
using test_records::Outer;
using test_records::Pair;
using test_records::Part;
using test_records::Sample;
using test_records::Verdict;

template <>
struct RecordTraits<Part> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&Part::count>("count", FieldKind::required),
                      field<&Part::label>("label", FieldKind::defaulted));
};

// Only id is required; size is optional and every other field is defaulted, so the array form
// needs at least two elements.
template <>
struct RecordTraits<Sample> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&Sample::id>("id", FieldKind::required),
                      field<&Sample::size>("size", FieldKind::optional),
                      field<&Sample::small>("small", FieldKind::defaulted),
                      field<&Sample::flag>("flag", FieldKind::defaulted),
                      field<&Sample::when>("when", FieldKind::defaulted),
                      field<&Sample::event>("event", FieldKind::defaulted),
                      field<&Sample::state>("state", FieldKind::defaulted),
                      field<&Sample::parts>("parts", FieldKind::defaulted),
                      field<&Sample::part>("part", FieldKind::defaulted));
};

template <>
struct RecordTraits<Verdict> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&Verdict::state>("state", FieldKind::required),
                      field<&Verdict::note>("note", FieldKind::optional));
};

template <>
struct RecordTraits<Pair> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&Pair::first>("first", FieldKind::defaulted),
                      field<&Pair::second>("second", FieldKind::required));
};

template <>
struct RecordTraits<Holder> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&Holder::verdicts>("verdicts", FieldKind::defaulted));
};

// Outer is strict and Holder lenient, so an unknown key is skipped inside holder but fails at
// Outer's own level.
template <>
struct RecordTraits<Outer> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&Outer::holder>("holder", FieldKind::defaulted),
                      field<&Outer::total>("total", FieldKind::defaulted));
};

namespace {

template <class R>
struct Case {
  std::string_view name;
  std::string_view body;
  std::optional<R> expected; // none: unreadable
};

// Reads each body whole and checks readability before comparing the record.
template <class R>
void expect_cases(const std::vector<Case<R>>& cases) {
  for (const auto& c : cases) {
    const auto read = read_body<R>(c.body);
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.name << ": " << c.body;
    if (c.expected) {
      EXPECT_TRUE(*read == *c.expected) << c.name << ": " << c.body;
    }
  }
}

// Value-initialises the record, so an expected value holds zero, false, empty or none wherever a
// case leaves a defaulted field out.
Sample sample(std::string id) {
  Sample s{};
  s.id = std::move(id);
  return s;
}

template <class F>
Sample sample_with(F change) {
  Sample s = sample("a");
  change(s);
  return s;
}

// Required fields fail when missing, null or of the wrong type; optional ones read absent or null
// as none; defaulted ones take the default when absent but fail on null unless their type is
// optional.
TEST(RecordObjectForm, FieldKindsAndMemberOrder) {
  expect_cases<Sample>({
      {"required only", R"({"id":"a"})", sample("a")},
      {"required missing", R"({})", std::nullopt},
      {"required null", R"({"id":null})", std::nullopt},
      {"required of the wrong type", R"({"id":5})", std::nullopt},
      {"optional absent is none", R"({"id":"a"})", sample("a")},
      {"optional null is none", R"({"id":"a","size":null})", sample("a")},
      {"optional given", R"({"size":9,"id":"a"})", sample_with([](Sample& s) { s.size = 9; })},
      {"defaulted counter null", R"({"id":"a","small":null})", std::nullopt},
      {"defaulted flag null", R"({"id":"a","flag":null})", std::nullopt},
      {"defaulted enumeration null", R"({"id":"a","state":null})", std::nullopt},
      {"defaulted list null", R"({"id":"a","parts":null})", std::nullopt},
      {"defaulted record null", R"({"id":"a","part":null})", std::nullopt},
      {"defaulted optional null is none", R"({"id":"a","when":null,"event":null})", sample("a")},
      {"every field, out of order",
       R"({"part":{"count":2,"label":"p"},"parts":[{"count":1},[3,"x"]],"state":"degraded",
           "event":"00112233-4455-6677-8899-aabbccddeeff","when":"1970-01-01T00:00:01.5Z",
           "flag":true,"small":4294967295,"size":0,"id":"a"})",
       sample_with([](Sample& s) {
         // The parts list mixes forms: {"count":1} is the object form with label defaulted,
         // [3,"x"] the array form.
         s.part = {2, "p"};
         s.parts = {{1, ""}, {3, "x"}};
         s.state = ServiceState::degraded;
         // The UUID text's hex pairs, dashes dropped, give these sixteen bytes in order.
         s.event = Uuid{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb,
                         0xcc, 0xdd, 0xee, 0xff}};
         // The text's 1.5 seconds after the epoch become 1 in the first member and 500000000 in
         // the second.
         s.when = Time{1, 500000000, false};
         s.flag = true;
         // 4294967295 is the largest value a 32-bit counter holds; the next case, 4294967296, is
         // unreadable.
         s.small = 4294967295U;
         s.size = 0;
       })},
      {"32-bit counter over its range", R"({"id":"a","small":4294967296})", std::nullopt},
      {"empty list", R"({"id":"a","parts":[]})", sample("a")},
      {"list element of the wrong type", R"({"id":"a","parts":[1]})", std::nullopt},
      {"list as an object", R"({"id":"a","parts":{}})", std::nullopt},
      {"record as a text", R"({"id":"a","part":"x"})", std::nullopt},
      {"record as a number", R"({"id":"a","part":1})", std::nullopt},
      {"record as true", R"({"id":"a","part":true})", std::nullopt},
      {"record missing its own required key", R"({"id":"a","part":{}})", std::nullopt},
      {"invalid time", R"({"id":"a","when":"2024-02-30T00:00:00Z"})", std::nullopt},
      {"invalid UUID", R"({"id":"a","event":"0011"})", std::nullopt},
      {"not an object at all", R"("a")", std::nullopt},
  });
}

TEST(RecordObjectForm, KeysAreComparedExactlyAfterDecoding) {
  expect_cases<Sample>({
      {"escaped key", R"({"\u0069d":"a"})", sample("a")},
      {"escaped key with a solidus", R"({"i\u0064":"a","s\/":1})", sample("a")},
      {"other letter case is an unknown key", R"({"ID":"b","id":"a"})", sample("a")},
      {"other letter case alone misses the key", R"({"ID":"a"})", std::nullopt},
      {"key with trailing space is unknown", R"({"id ":"b","id":"a"})", sample("a")},
      {"key with a NUL is unknown", R"({"id\u0000":"b","id":"a"})", sample("a")},
  });
  // Verdict is strict, so the unknown key State fails it even though the right key is present.
  expect_cases<Verdict>({
      {"strict: other letter case", R"({"State":"queued","state":"queued"})", std::nullopt},
  });
}

// A key seen twice fails the record even with equal values, a null first value or an escaped
// spelling; repeats of an unknown key are skipped each time.
TEST(RecordObjectForm, DuplicateKeysAreUnreadable) {
  expect_cases<Sample>({
      {"same value twice", R"({"id":"a","id":"a"})", std::nullopt},
      {"first was null", R"({"id":"a","size":null,"size":1})", std::nullopt},
      {"duplicate spelled with an escape", R"({"id":"a","\u0069d":"a"})", std::nullopt},
      {"duplicate in a nested record", R"({"id":"a","part":{"count":1,"count":1}})", std::nullopt},
      {"an unknown key repeated is skipped each time", R"({"x":1,"id":"a","x":[2],"x":{}})",
       sample("a")},
  });
}

TEST(RecordObjectForm, UnknownKeysFollowThePolicyOfTheirRecord) {
  expect_cases<Sample>({
      {"lenient skips a scalar", R"({"id":"a","extra":1e400})", sample("a")},
      {"lenient skips a deep value",
       R"({"extra":{"a":[{"b":[[[{"c":null}]]]},true,"\ud800",-0.5e-7]},"id":"a"})", sample("a")},
      {"skipped value must be well-formed", R"({"id":"a","extra":[1,]})", std::nullopt},
      {"skipped value with a bad literal", R"({"id":"a","extra":nul})", std::nullopt},
      {"skipped text must be valid UTF-8", "{\"id\":\"a\",\"extra\":\"\xFF\"}", std::nullopt},
      {"skipped key must be a text", R"({"id":"a",extra:1})", std::nullopt},
  });
  // A strict record fails on any unknown key, even one whose value is null, and on any word
  // outside its strict enumeration.
  expect_cases<Verdict>({
      {"strict reads its keys", R"({"state":"running","note":"n"})",
       Verdict{JobState::running, "n"}},
      {"strict fails on an unknown key", R"({"state":"running","x":1})", std::nullopt},
      {"strict fails on an unknown key with null", R"({"x":null,"state":"running"})", std::nullopt},
      {"strict fails on an unknown enumeration word", R"({"state":"Running"})", std::nullopt},
  });
  // Holder skips x while the strict Verdict inside it does not; an absent holder gives a default
  // Holder, but null fails.
  expect_cases<Outer>({
      {"strict inside lenient inside strict",
       R"({"holder":{"x":1,"verdicts":[{"state":"queued"}]},"total":3})",
       Outer{Holder{{Verdict{JobState::queued, std::nullopt}}}, 3}},
      {"a strict failure deep inside fails the whole body",
       R"({"holder":{"verdicts":[{"state":"queued","x":1}]}})", std::nullopt},
      {"the outer strict record fails on its own unknown key", R"({"holder":{},"x":1})",
       std::nullopt},
      {"the defaulted section absent", R"({"total":3})", Outer{Holder{}, 3}},
      {"the defaulted section null", R"({"holder":null})", std::nullopt},
  });
}

// Spaces, tabs, carriage returns and line feeds may sit around every token.
TEST(RecordObjectForm, SyntaxErrorsAreUnreadable) {
  expect_cases<Sample>({
      {"trailing comma", R"({"id":"a",})", std::nullopt},
      {"missing comma", R"({"id":"a" "size":1})", std::nullopt},
      {"missing colon", R"({"id" "a"})", std::nullopt},
      {"key not a text", R"({1:"a"})", std::nullopt},
      {"single-quoted key", R"({'id':"a"})", std::nullopt},
      {"unclosed", R"({"id":"a")", std::nullopt},
      {"closed by a bracket", R"({"id":"a"])", std::nullopt},
      {"leading comma", R"({,"id":"a"})", std::nullopt},
      {"whitespace everywhere", " {\n\t\"id\" :\r \"a\" , \"size\" : null } ", sample("a")},
  });
}

// In the array form elements map to fields in declaration order; the array may stop after the last
// field that is not defaulted (here size, the second), an optional element must be given even as
// null, and more elements than fields fail.
TEST(RecordArrayForm, ElementsAreFieldsInDeclarationOrder) {
  expect_cases<Sample>({
      {"up to the last non-defaulted field", R"(["a",null])", sample("a")},
      {"optional element given", R"(["a",7])", sample_with([](Sample& s) { s.size = 7; })},
      {"optional element may not be left off", R"(["a"])", std::nullopt},
      {"empty array", R"([])", std::nullopt},
      {"required element null", R"([null,null])", std::nullopt},
      {"defaulted elements given", R"(["a",null,3,true,null,null,"stopped",[],[5]])",
       sample_with([](Sample& s) {
         // Elements map to id, size, small, flag, when, event, state, parts and part; [5] is a
         // Part in array form with its label defaulted.
         s.small = 3;
         s.flag = true;
         s.state = ServiceState::stopped;
         s.part = {5, ""};
       })},
      {"defaulted element null", R"(["a",null,null])", std::nullopt},
      {"defaulted optional element null", R"(["a",null,0,false,null])", sample("a")},
      {"more elements than fields", R"(["a",null,0,false,null,null,"running",[],[1],0])",
       std::nullopt},
      {"trailing comma", R"(["a",null,])", std::nullopt},
  });
  // A defaulted field ahead of a required one must be given in the array form, so ["x"] is
  // unreadable, while the object form may leave first out.
  expect_cases<Pair>({
      {"defaulted first must be given before the required one", R"([5,"x"])", Pair{5, "x"}},
      {"the required field cannot move forward", R"(["x"])", std::nullopt},
      {"nothing", R"([])", std::nullopt},
      {"object form may leave the defaulted one out", R"({"second":"x"})", Pair{0, "x"}},
  });
  expect_cases<Part>({
      {"all trailing defaulted fields left off", R"([4])", Part{4, ""}},
      {"the required one is still required", R"([])", std::nullopt},
  });
  // Holder's only field is defaulted, so both an empty array and an empty object give every
  // default.
  expect_cases<Holder>({
      {"an empty array is every default", R"([])", Holder{}},
      {"an empty object is every default", R"({})", Holder{}},
  });
}

} // namespace
} // namespace larkspire::contract
