/*
 * Checks the texts a run ends with: the closing word about the written batch file, and the
 * standard error lines in their fixed order.
 */
#include "run/run_end.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClosingWord, CountsLinesAndOptionsAndNamesTheBackup) {
  // An empty backup name selects "there was none before". The noun follows the total, not the
  // number used: 0 of 1 gives "option", and a total of 0 gives "no options".
  const struct {
    run::WrittenBatch written;
    std::string word;
  } kCases[] = {
      {{"AE.BAT", "AE.BAK", 5, 2, 3},
       "morvantic: wrote AE.BAT: 5 lines from 2 of 3 options; the old one is now AE.BAK\n"},
      {{"AE.BAT", "", 5, 2, 3},
       "morvantic: wrote AE.BAT: 5 lines from 2 of 3 options; there was none before\n"},
      {{"AE.BAT", "", 3, 1, 1},
       "morvantic: wrote AE.BAT: 3 lines from 1 of 1 option; there was none before\n"},
      {{"AE.BAT", "", 2, 0, 1},
       "morvantic: wrote AE.BAT: 2 lines from 0 of 1 option; there was none before\n"},
      {{"AE.BAT", "AE.BAK", 2, 0, 0},
       "morvantic: wrote AE.BAT: 2 lines from no options; the old one is now AE.BAK\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(run::ClosingWord(c.written), c.word);
}

TEST(StandardErrorLines, ComeInOneOrderAndQuietLeavesOutWhatTellsOfNoFailure) {
  const run::StandardErrorLines lines{"reason\n", "pointer\n", "rebuild\n", "warnings\n", "word\n"};
  EXPECT_EQ(lines.Text(false), "reason\npointer\nrebuild\nwarnings\nword\n");
  // Quiet drops the last two parts, the warnings and the closing word; what explains a failure
  // stays.
  EXPECT_EQ(lines.Text(true), "reason\npointer\nrebuild\n");
  EXPECT_EQ(run::StandardErrorLines{}.Text(false), "");
}

}  // namespace
