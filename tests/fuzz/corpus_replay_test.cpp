// The committed corpus of every fuzz target, replayed as ordinary tests: an input that once
// broke a rule stays a regression test wherever libFuzzer is absent.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "support/project_files.h"

namespace {

int ReplayCorpus(const char* target, int (*one_input)(const std::uint8_t*, std::size_t)) {
  const std::filesystem::path corpus =
      testing_support::SourcePath(std::string("tests/fuzz/corpus/") + target);
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    one_input(bytes.data(), bytes.size());  // aborts on a broken rule
    ++replayed;
  }
  return replayed;
}

TEST(FuzzCorpus, ItemScannerReadsEveryInputWithinTheRules) {
  EXPECT_GT(ReplayCorpus("item_scanner", fuzz::ItemScannerOneInput), 0);
}

TEST(FuzzCorpus, KeyDecoderAccountsForEveryInput) {
  EXPECT_GT(ReplayCorpus("key_decoder", fuzz::KeyDecoderOneInput), 0);
}

TEST(FuzzCorpus, WholeRunEndsSoundlyForEveryInput) {
  EXPECT_GT(ReplayCorpus("whole_run", fuzz::WholeRunOneInput), 0);
}

}  // namespace
