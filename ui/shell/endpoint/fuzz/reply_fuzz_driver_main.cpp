// Runs the reply fuzz target without libFuzzer (for compilers that cannot
// build it, and in the sanitizer build): every seed, then a fixed number of
// seeded random mutations of them. Deterministic, so a failure repeats.
//
//   larkspire_endpoint_reply_fuzz_driver SEED_DIR [ITERATIONS]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Random {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

void mutate(std::string& input, Random& random) {
  const auto at = [&] { return random.below(input.size() + 1); };
  switch (random.below(6)) {
  case 0: // flip a byte
    if (!input.empty()) input[random.below(input.size())] = static_cast<char>(random.next());
    break;
  case 1: // insert bytes
    input.insert(at(), random.below(8) + 1, static_cast<char>(random.next()));
    break;
  case 2: // cut the tail
    input.resize(at());
    break;
  case 3: // erase a span
    if (!input.empty()) {
      const std::size_t from = random.below(input.size());
      input.erase(from, random.below(input.size() - from) + 1);
    }
    break;
  case 4: // a header field set to an edge value (kind at 7, length at 25)
    if (input.size() >= 29) {
      const std::size_t field = random.below(2) ? 7 : 25;
      const std::uint32_t value = std::vector<std::uint32_t>{
          0, 1, 3, 5, 6, 7, 8, 0x100000, 0x100001, 0xffffffff}[random.below(10)];
      for (std::size_t i = 0; i < (field == 7 ? 2u : 4u); ++i)
        input[field + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
    break;
  default: // another request for the same reply
    if (!input.empty()) input[0] = static_cast<char>(random.below(5));
    break;
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: larkspire_endpoint_reply_fuzz_driver SEED_DIR [ITERATIONS]\n", stderr);
    return 2;
  }
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) return 2;
  const long iterations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
  const auto run = [](const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  };
  for (const auto& seed : seeds)
    run(seed);
  Random random;
  for (long i = 0; i < iterations; ++i) {
    std::string input = seeds[random.below(seeds.size())];
    for (std::size_t n = random.below(4) + 1; n > 0; --n)
      mutate(input, random);
    run(input);
  }
  std::printf("%zu seeds, %ld mutated inputs\n", seeds.size(), iterations);
  return 0;
}
