// The committed corpora of the fuzz targets every platform builds, replayed as ordinary tests.
#include "fuzz/corpus_replay.h"

#include <gtest/gtest.h>

#include "fuzz/fuzz_targets.h"

namespace {

TEST(FuzzCorpus, ItemScannerReadsEveryInputWithinTheRules) {
  EXPECT_GT(fuzz::ReplayCorpus("item_scanner", fuzz::ItemScannerOneInput), 0);
}

TEST(FuzzCorpus, WholeRunEndsSoundlyForEveryInput) {
  EXPECT_GT(fuzz::ReplayCorpus("whole_run", fuzz::WholeRunOneInput), 0);
}

}  // namespace
