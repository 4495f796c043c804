#include "dialogue/questionnaire.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "run/run_end.h"
#include "support/dialogue_fixture.h"
#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/project_files.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::kBanner;
using testing_support::kFound;
using testing_support::kNoOldVersion;
using testing_support::kNormalEnd;
using testing_support::kRejection;
using testing_support::kSetUp;
using testing_support::WrittenFile;

class Questionnaire : public testing_support::DialogueFixture {};

// The options file is read as a count, that many names, then for each name a count of batch lines
// and the lines themselves. In the shared-lines row, 2,a,b names two options, 1,A1 and 1,B1 give
// each one line, and two yes answers put A1 and B1 between ECHO OFF and CLS. The unquoted row asks
// for 2 lines, so the pieces after N stay unread.
TEST_F(Questionnaire, AsksAndWritesByTheLayoutOfTheOptionsFile) {
  const struct {
    const char* what;
    std::string options;
    std::vector<std::string> keys;
    std::string questions;
    std::string batch;
  } kCases[] = {
      {"a negative count asks nothing",
       DosLines({"-3", "never read"}),
       {},
       "",
       WrittenFile({"ECHO OFF", "CLS"})},
      {"an option without lines is asked all the same",
       DosLines({"1", "nothing", "0"}),
       {"y"},
       "Do you want nothing? yes\n",
       WrittenFile({"ECHO OFF", "CLS"})},
      {"an empty name",
       DosLines({"1", "", "1", "X"}),
       {"y"},
       "Do you want ? yes\n",
       WrittenFile({"ECHO OFF", "X", "CLS"})},
      // Commas end items; the last item needs no line end; nothing after the last group is read.
      {"items on shared lines",
       "2,a,b\r\n1,A1\r\n1,B1",
       {"y", "y"},
       "Do you want a? yes\nDo you want b? yes\n",
       WrittenFile({"ECHO OFF", "A1", "B1", "CLS"})},
      {"text after the last group",
       DosLines({"1", "a", "1", "A1", "40000", "junk"}),
       {"n"},
       "Do you want a? no\n",
       WrittenFile({"ECHO OFF", "CLS"})},
      // Without quotes, the commas split one command line into two.
      {"unquoted commas",
       DosLines({"1", "serial", "2", "MODE COM1:1200,N,8,1"}),
       {"y"},
       "Do you want serial? yes\n",
       WrittenFile({"ECHO OFF", "MODE COM1:1200", "N", "CLS"})},
      {"blanks kept only in quotes",
       DosLines({"2", "   plain", "\"  quoted \"", "0", "0"}),
       {"n", "n"},
       "Do you want plain? no\nDo you want   quoted ? no\n",
       WrittenFile({"ECHO OFF", "CLS"})},
      // Each option's lines overwrite the slots of the option before.
      {"a shorter group after a longer one",
       DosLines({"2", "a", "b", "2", "A1", "A2", "1", "B1"}),
       {"n", "y"},
       "Do you want a? no\nDo you want b? yes\n",
       WrittenFile({"ECHO OFF", "B1", "CLS"})},
  };
  for (const auto& c : kCases) {
    host.Reset();
    // The transcript grows from run to run; without this a row would be compared with the output
    // of the rows before it too.
    front_end.transcript.clear();
    host.Seed("DIVURAZ.OPT", c.options);
    EXPECT_EQ(Run(c.keys), 0) << c.what;
    EXPECT_EQ(front_end.transcript, kBanner + kNoOldVersion + kSetUp + c.questions + kNormalEnd)
        << c.what;
    EXPECT_EQ(host.Bytes("AE.BAT"), c.batch) << c.what;
  }
}

// What the run tells of a new AE.BAT: the lines it holds, ECHO OFF and CLS among them, the
// options answered yes of those asked, and what became of the old one; nothing when no new
// file was finished.
TEST_F(Questionnaire, TheEndTellsWhatTheNewFileHolds) {
  const std::string old_batch = WrittenFile({"ECHO OFF", "PATH C:\\"});
  const struct {
    const char* what;
    // No value means no AE.BAT before the run, an empty string one without bytes. Neither costs a
    // key: the first key already answers an option.
    std::optional<std::string> batch;
    std::string options;
    // With an old batch that has content, the first key decides about it: n sets it aside, y keeps
    // it and no option is asked. That is why the declined row has four keys for three options.
    std::vector<std::string> keys;
    // Two rows end among the questions: the error row's last group promises 1 line and has none,
    // and the break row has one key for three options.
    run::Outcome outcome;
    // With none before, 5 is ECHO OFF, CLS and three lines from the two options taken. The
    // declined row takes only the third option and gets 4, so that option brings two lines and the
    // first brings one.
    std::optional<run::WrittenBatch> written;
  } kCases[] = {
      {"none before",
       std::nullopt,
       ExampleOptions(),
       {"y", "n", "y"},
       run::Outcome::kSucceeded,
       run::WrittenBatch{"AE.BAT", "", 5, 2, 3}},
      {"the old one declined",
       old_batch,
       ExampleOptions(),
       {"n", "n", "n", "y"},
       run::Outcome::kSucceeded,
       run::WrittenBatch{"AE.BAT", "AE.BAK", 4, 1, 3}},
      {"an empty one is none",
       "",
       ExampleOptions(),
       {"n", "n", "n"},
       run::Outcome::kSucceeded,
       run::WrittenBatch{"AE.BAT", "", 2, 0, 3}},
      {"no options",
       std::nullopt,
       DosLines({"-3"}),
       {},
       run::Outcome::kSucceeded,
       run::WrittenBatch{"AE.BAT", "", 2, 0, 0}},
      {"kept", old_batch, ExampleOptions(), {"y"}, run::Outcome::kSucceeded, std::nullopt},
      {"an error report",
       std::nullopt,
       DosLines({"2", "a", "b", "1"}) + "\x1a",
       {"y"},
       run::Outcome::kFailed,
       std::nullopt},
      {"the break end", std::nullopt, ExampleOptions(), {"y"}, run::Outcome::kBroken, std::nullopt},
  };
  for (const auto& c : kCases) {
    host.Reset();
    if (c.batch) host.Seed("AE.BAT", *c.batch);
    host.Seed("DIVURAZ.OPT", c.options);
    Run(c.keys);
    EXPECT_EQ(ended.outcome, c.outcome) << c.what;
    EXPECT_EQ(ended.written, c.written) << c.what;
  }
}

// A question named before the run takes its answer without a look at the keys: it echoes as
// the key would, and the keys typed, the break key among them, stay for the questions that
// are not named. An old file's review is answered n.
TEST_F(Questionnaire, NamedQuestionsTakeTheirAnswersAndLeaveTheKeysAlone) {
  const dialogue::NamedAnswers named = {{"b", 'y'}, {"d", 'n'}};
  host.Seed("AE.BAT", WrittenFile({"ECHO OFF", "CLS"}));
  host.Seed("DIVURAZ.OPT",
            DosLines({"4", "a", "b", "c", "d", "1", "A", "1", "B", "1", "C", "1", "D"}));
  keys.hook_at = 1;
  keys.hook = [] { errortrap::SetBreakFlag(); };  // the break key, pressed while a waits
  EXPECT_EQ(Run({"n", "y"}, &named), 0);
  EXPECT_EQ(front_end.transcript, kBanner + kFound + "ECHO OFF\nCLS\n" + testing_support::kRule +
                                      "\n" + testing_support::kReviewQuestion +
                                      "no\nDo you want a? no\nDo you want b? yes\n" +
                                      "Do you want c? \x03" + kRejection +
                                      "Do you want c? yes\nDo you want d? no\n" + kNormalEnd);
  EXPECT_EQ(host.Bytes("AE.BAT"), WrittenFile({"ECHO OFF", "B", "C", "CLS"}));
  EXPECT_EQ(ended.answered, (std::vector<run::AnsweredOption>{
                                {"a", false}, {"b", true}, {"c", true}, {"d", false}}));
}

}  // namespace
