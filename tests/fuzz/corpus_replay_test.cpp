// The committed corpora of the fuzz targets every platform builds, replayed as ordinary tests,
// and what a replay says when an input fails.
#include "fuzz/corpus_replay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "fuzz/fuzz_targets.h"
#include "support/scratch_dir.h"

namespace {

TEST(FuzzCorpus, ItemScannerReadsEveryInputWithinTheRules) {
  EXPECT_GT(fuzz::ReplayCorpus("item_scanner", fuzz::ItemScannerOneInput), 0);
}

TEST(FuzzCorpus, WholeRunEndsSoundlyForEveryInput) {
  EXPECT_GT(fuzz::ReplayCorpus("whole_run", fuzz::WholeRunOneInput), 0);
}

TEST(FuzzCorpus, AnswersFileReadsEveryInputWithinTheRules) {
  EXPECT_GT(fuzz::ReplayCorpus("answers_file", fuzz::AnswersFileOneInput), 0);
}

// Targets that fail on the input "bad" in each way a real one can.
bool IsBad(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size) == "bad";
}
int AbortsOnBad(const std::uint8_t* data, std::size_t size) {
  if (IsBad(data, size)) std::abort();  // a broken rule
  return 0;
}
int CrashesOnBad(const std::uint8_t* data, std::size_t size) {
  if (IsBad(data, size)) std::raise(SIGSEGV);
  return 0;
}
int ThrowsOnBad(const std::uint8_t* data, std::size_t size) {
  if (IsBad(data, size)) throw std::runtime_error("out of order");
  return 0;
}

TEST(FuzzCorpusDeathTest, AnInputThatEndsTheReplayIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_support::ScratchDir corpus;
  corpus.Write("fine", "good");
  corpus.Write("the-failing-one", "bad");
  EXPECT_DEATH(fuzz::ReplayDirectory(corpus.path(), AbortsOnBad), "failed: .*the-failing-one");
  EXPECT_DEATH(fuzz::ReplayDirectory(corpus.path(), CrashesOnBad), "failed: .*the-failing-one");
  try {
    fuzz::ReplayDirectory(corpus.path(), ThrowsOnBad);
    ADD_FAILURE() << "the exception was lost";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string_view(failure.what()).find("the-failing-one: out of order"),
              std::string_view::npos)
        << failure.what();
  }
  corpus.Write("the-failing-one", "good now");
  EXPECT_EQ(fuzz::ReplayDirectory(corpus.path(), AbortsOnBad), 2);
}

}  // namespace
