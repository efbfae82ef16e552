// The reading core under the fuzzer: a tree of records that uses every value
// type, both policies and both forms, plus the well-formedness check and the
// time and UUID texts on the raw bytes.

#include "contract/json/json_cursor.hpp"
#include "contract/json/time_text.hpp"
#include "contract/json/uuid_text.hpp"
#include "contract/json/value_reader.hpp"
#include "contract/records/enumerations.hpp"
#include "fuzz_targets.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace larkspire::contract {
namespace fuzz {

struct StrictLeaf {
  JobState job;
  std::optional<std::string> note;
  std::uint32_t small;
};

// Tree holds itself through children, so nesting is exercised as deep as an input goes. Its fields
// cover text, 64-bit and 32-bit counters, a flag, a time, a UUID, an enumeration, a list and a
// nested record.
struct Tree {
  std::string text;
  std::uint64_t count;
  std::uint32_t small;
  bool flag;
  std::optional<Time> when;
  std::optional<Uuid> event;
  ServiceState state;
  std::vector<Tree> children;
  std::optional<StrictLeaf> leaf;
};

} // namespace fuzz

// The strict leaf sits beside the lenient Tree, so one body reaches both policies, and its three
// fields use each field kind.
template <>
struct RecordTraits<fuzz::StrictLeaf> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&fuzz::StrictLeaf::job>("job", FieldKind::required),
                      field<&fuzz::StrictLeaf::note>("note", FieldKind::optional),
                      field<&fuzz::StrictLeaf::small>("small", FieldKind::defaulted));
};

// Tree is lenient, while its optional `leaf` and any list of leaves are read under the strict
// policy.
template <>
struct RecordTraits<fuzz::Tree> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&fuzz::Tree::text>("text", FieldKind::defaulted),
                      field<&fuzz::Tree::count>("count", FieldKind::defaulted),
                      field<&fuzz::Tree::small>("small", FieldKind::defaulted),
                      field<&fuzz::Tree::flag>("flag", FieldKind::defaulted),
                      field<&fuzz::Tree::when>("when", FieldKind::optional),
                      field<&fuzz::Tree::event>("event", FieldKind::defaulted),
                      field<&fuzz::Tree::state>("state", FieldKind::defaulted),
                      field<&fuzz::Tree::children>("children", FieldKind::defaulted),
                      field<&fuzz::Tree::leaf>("leaf", FieldKind::defaulted));
};

namespace fuzz {

// The same body is read as a tree, as an array of strict leaves and as a bare string.
// __builtin_trap ends the process, and libFuzzer reports that as a crash and keeps the input.
void fuzz_reading_core(std::string_view body) {
  const bool well_formed = is_well_formed_json(body);
  // Whatever a reader accepts is well-formed JSON.
  if (read_body<Tree>(body) && !well_formed) __builtin_trap();
  if (read_body<std::vector<StrictLeaf>>(body) && !well_formed) __builtin_trap();
  if (read_body<std::string>(body) && !well_formed) __builtin_trap();
  // Results are discarded; only a crash or a sanitizer report from these parsers on raw bytes
  // counts.
  static_cast<void>(parse_time_text(body));
  static_cast<void>(parse_uuid_text(body));
}

} // namespace fuzz
} // namespace larkspire::contract
