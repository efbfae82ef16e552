#pragma once
// Records described as data: one field table per record drives both of its
// JSON forms (an object keyed by name, or an array in field order).
//
//   struct AgentIdentity { std::string agent_id; std::optional<std::string> host; ... };
//   template <>
//   struct RecordTraits<AgentIdentity> {
//     static constexpr Policy policy = Policy::lenient;
//     static constexpr auto fields = std::make_tuple(
//         field<&AgentIdentity::agent_id>("agent_id", FieldKind::required),
//         field<&AgentIdentity::host>("host", FieldKind::optional), ...);
//   };
//
// List the fields in declaration order: the array form reads element i as
// field i. A field of kind `optional` has a std::optional type; a `required`
// field has not. The reader starts from a value-initialised record, so a
// defaulted field left out, or an optional one, keeps the member's initial
// value: for a defaulted member that is always 0, empty, none or a record of
// those. A required member may start from a cautious word of its own (a
// service state `unknown`, a mapping `unreviewed`) so that a record built in
// code never claims more than it knows; reading always sets it or fails.

#include "contract/json/enum_words.hpp"

#include <cstdint>
#include <string_view>

namespace larkspire::contract {

enum class FieldKind : std::uint8_t { required, optional, defaulted };

// What a record does with an object key it does not know: `lenient` skips the
// member, `strict` makes the body unreadable.
using Policy = Leniency;

template <auto Member>
struct Field;

template <class R, class T, T R::*Member>
struct Field<Member> {
  using record_type = R;
  using value_type = T;
  static constexpr T R::*member = Member;

  std::string_view key;
  FieldKind kind{};
};

template <auto Member>
constexpr Field<Member> field(std::string_view key, FieldKind kind) {
  return Field<Member>{key, kind};
}

// Specialised once per record with `policy` and `fields` (see above).
template <class R>
struct RecordTraits;

} // namespace larkspire::contract
