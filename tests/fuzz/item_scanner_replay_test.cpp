// The committed corpus of the item scanner's fuzz target, replayed as an ordinary test: an
// input that once crashed stays a regression test wherever libFuzzer is absent.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/project_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(ItemScannerCorpus, EveryInputReadsWithinTheRules) {
  const std::filesystem::path corpus = testing_support::SourcePath("tests/fuzz/corpus");
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());  // aborts on a broken rule
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
