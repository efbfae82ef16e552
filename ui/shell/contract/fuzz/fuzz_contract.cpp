// libFuzzer entry: every part of the contract fuzzer gets each input.

#include "fuzz_targets.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  larkspire::contract::fuzz::fuzz_reading_core(body);
  larkspire::contract::fuzz::fuzz_record_readers(body);
  return 0;
}
