#pragma once
// The status pipe's error reply. Never written to the page.

#include "contract/json/record_fields.hpp"
#include "contract/records/enumerations.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace larkspire::contract {

struct ErrorBody {
  ErrorClass class_ = ErrorClass::denied; // JSON key "class"
  // Read so that a malformed one makes the body unreadable; nothing in the
  // program keeps, logs or shows it.
  std::optional<std::string> detail;

  friend bool operator==(const ErrorBody&, const ErrorBody&) = default;
};

std::optional<ErrorBody> read_error_body(std::string_view body);

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<ErrorBody> {
  static constexpr Policy policy = Policy::strict;
  static constexpr auto fields =
      std::make_tuple(field<&ErrorBody::class_>("class", FieldKind::required),
                      field<&ErrorBody::detail>("detail", FieldKind::optional));
};

} // namespace larkspire::contract
