#pragma once
// One element of the snapshot's `loss` list: a source in which the endpoint
// declares that it lost records.

#include "contract/json/record_fields.hpp"

#include <cstdint>
#include <string>
#include <tuple>

namespace larkspire::contract {

struct LossSummary {
  std::string source;
  std::string reason;
  std::uint64_t count = 0;
  bool lower_bound = false; // `count` is only a lower bound

  friend bool operator==(const LossSummary&, const LossSummary&) = default;
};

// Fields in declaration order, the order of the array form.
template <>
struct RecordTraits<LossSummary> {
  static constexpr Policy policy = Policy::lenient;
  static constexpr auto fields =
      std::make_tuple(field<&LossSummary::source>("source", FieldKind::required),
                      field<&LossSummary::reason>("reason", FieldKind::required),
                      field<&LossSummary::count>("count", FieldKind::required),
                      field<&LossSummary::lower_bound>("lower_bound", FieldKind::required));
};

} // namespace larkspire::contract
