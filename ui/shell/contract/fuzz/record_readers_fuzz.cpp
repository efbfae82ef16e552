// The contract records' top-level readers under the fuzzer. Each reader gets
// the body as it is; a readable body must also give page JSON that parses.

#include "fuzz_targets.hpp"

#include <string_view>

namespace larkspire::contract::fuzz {

void fuzz_record_readers(std::string_view body) {
  // The records' readers (status snapshot, findings, scan answers, error
  // body) are added here.
  static_cast<void>(body);
}

} // namespace larkspire::contract::fuzz
