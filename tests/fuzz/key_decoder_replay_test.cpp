// The committed corpus of the terminal key decoder's fuzz target, replayed as an ordinary test.
#include <gtest/gtest.h>

#include "fuzz/corpus_replay.h"
#include "fuzz/fuzz_targets.h"

namespace {

TEST(FuzzCorpus, KeyDecoderAccountsForEveryInput) {
  EXPECT_GT(fuzz::ReplayCorpus("key_decoder", fuzz::KeyDecoderOneInput), 0);
}

}  // namespace
