// Runs the fuzz entry point under the default compiler over the seed corpus and simple mutations
// of it (every cut, byte flips), so a crash there shows up in the ordinary test run too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace ql {
namespace {

std::vector<std::vector<uint8_t>> seeds() {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& entry : std::filesystem::directory_iterator(QL_FUZZ_CORPUS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

TEST(PDUFuzzSmokeTest, SeedsCutsAndFlipsRunClean) {
  auto corpus = seeds();
  ASSERT_GE(corpus.size(), 10u);
  for (const auto& seed : corpus) {
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
    const size_t step = seed.size() > 2000 ? 97 : 1;
    for (size_t cut = 0; cut < seed.size(); cut += step) LLVMFuzzerTestOneInput(seed.data(), cut);
    for (size_t at = 0; at < seed.size(); at += step) {
      auto flipped = seed;
      flipped[at] ^= 0xA5;
      LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
    }
  }
}

}  // namespace
}  // namespace ql
