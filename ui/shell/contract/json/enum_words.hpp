#pragma once
// How a closed vocabulary is described to the value reader and the writers:
// EnumWords<E> gives its words in variant order and its leniency. Declared
// here, below the records, so that the reader needs none of them; the
// vocabularies and their words are in records/enumerations.hpp.

#include <cstdint>

namespace larkspire::contract {

enum class Leniency : std::uint8_t { lenient, strict };

// Words of an enumeration in variant order, and whether it is lenient.
template <class E>
struct EnumWords;

} // namespace larkspire::contract
