// Each way a run ends, on the built program: the exit status its caller sees and the lines it
// leaves on standard error once the screen is given back (the word at the end of a run that
// wrote AE.BAT, and nothing of it with --quiet or after keeping the file).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/project_files.h"
#include "support/pty_program.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WrittenFile;

const std::string kExample = ExampleOptions();
const std::string kEmpty;
const std::string kOldBatch = WrittenFile({"ECHO OFF", "PATH C:\\"});
// An AE.BAT whose review beeps for the better part of a minute: a run that is busy for long.
const std::string kBeepingBatch = DosLines({"ECHO " + std::string(200, '\a')}) + "\x1a";

struct Case {
  const char* what;
  const std::string* batch;    // AE.BAT before the run; none when null
  const std::string* options;  // DIVURAZ.OPT; none when null
  std::vector<std::string> args;
  std::string keys;
  int signal = 0;  // sent once the first transcript bytes arrive
  int status;      // 128 + the signal for a run that the signal ended
  std::string errors;
};

void ExpectEnds(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.batch != nullptr) dir.Write("AE.BAT", *c.batch);
    if (c.options != nullptr) dir.Write("DIVURAZ.OPT", *c.options);
    RunOptions options;
    options.keys = c.keys;
    options.args = c.args;
    options.signal_at_first_output = c.signal;
    options.deadline = std::chrono::seconds(30);
    RunResult run = RunMorvantic(dir, options);
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
  }
}

const std::string kWroteNew =
    "morvantic: wrote AE.BAT: 5 lines from 2 of 3 options; there was none before\n";
const std::string kPointer =
    "morvantic: DIVURAZ.OPT:1:1: the file ends before the number of options (run morvantic "
    "--check)\n";
const std::string kNoneWritten = "morvantic: no AE.BAT was written\n";

TEST(ExitStatus, EachEndWithKeysOnAPipe) {
  ExpectEnds({
      {"kept", &kOldBatch, &kExample, {}, "y", 0, 0, ""},
      {"written", nullptr, &kExample, {}, "yny", 0, 0, kWroteNew},
      {"written after the old one was declined",
       &kOldBatch,
       &kExample,
       {},
       "nnnn",
       0,
       0,
       "morvantic: wrote AE.BAT: 2 lines from 0 of 3 options; the old one is now AE.BAK\n"},
      {"written, quiet", nullptr, &kExample, {"--quiet"}, "yny", 0, 0, ""},
      {"written, -q", nullptr, &kExample, {"-q"}, "yny", 0, 0, ""},
      {"an error report", nullptr, &kEmpty, {}, "", 0, 1, kPointer + kNoneWritten},
      {"the fatal message", nullptr, nullptr, {}, "", 0, 1, kNoneWritten},
      {"an error report, quiet", nullptr, &kEmpty, {"-q"}, "", 0, 1, kPointer + kNoneWritten},
      {"a wrong command line",
       nullptr,
       &kExample,
       {"--bad"},
       "",
       0,
       2,
       "morvantic: unknown option '--bad' (try --help)\n"},
      {"the keys used up", nullptr, &kExample, {}, "y", 0, 3, kNoneWritten},
  });
}

// A busy run ended from outside: the break key (SIGINT, here at a beep) and the user's quit
// give the break end's status; the program ends by a terminate or hang-up signal itself, so
// its caller sees that signal.
TEST(ExitStatus, EachEndFromOutside) {
  ExpectEnds({
      {"the break key at a beep", &kBeepingBatch, &kExample, {}, "y", SIGINT, 3, ""},
      {"a quit", &kBeepingBatch, &kExample, {}, "y", SIGQUIT, 3, ""},
      {"a terminate signal", &kBeepingBatch, &kExample, {}, "y", SIGTERM, 128 + SIGTERM, ""},
      {"a hang-up", &kBeepingBatch, &kExample, {}, "y", SIGHUP, 128 + SIGHUP, ""},
  });
}

// The program could not start: a terminal it cannot draw on, or a directory another run holds.
TEST(ExitStatus, EachRefusalToStart) {
  ScratchDir dir;
  testing_support::PtyProgram unknown(testing_support::MorvanticOnTerminal(dir, "no-such-term"));
  EXPECT_EQ(unknown.WaitForExit(), 4);

  dir.Write("AE.BAT", kOldBatch);
  auto first =
      std::make_unique<testing_support::PtyProgram>(testing_support::MorvanticOnTerminal(dir));
  ASSERT_TRUE(first->WaitForText(testing_support::kReviewQuestionRow)) << first->screen().Dump();
  RunResult second = RunMorvantic(dir, "y");
  EXPECT_EQ(second.exit_status, 4);
  first->Type("y");
  EXPECT_EQ(first->WaitForExit(), 0);
}

}  // namespace
