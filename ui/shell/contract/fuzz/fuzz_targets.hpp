#pragma once
// The parts of the contract fuzzer, each fed the same arbitrary body.

#include <string_view>

namespace larkspire::contract::fuzz {

// The reading core: a tree of test records, the well-formedness check, and
// the time and UUID texts.
void fuzz_reading_core(std::string_view body);

// The top-level readers of the contract's records.
void fuzz_record_readers(std::string_view body);

} // namespace larkspire::contract::fuzz
