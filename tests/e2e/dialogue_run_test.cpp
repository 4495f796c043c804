// The whole program, run as a user would script it: keys on a pipe, the plain transcript on
// standard output, AE.BAT (and AE.BAK) read back byte for byte afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"

namespace {

using testing_support::DosLines;
using testing_support::ErrorReport;
using testing_support::ExampleOptions;
using testing_support::kBanner;
using testing_support::kExampleQuestions;
using testing_support::kFatal;
using testing_support::kFound;
using testing_support::kNoData;
using testing_support::kNoOldVersion;
using testing_support::kNormalEnd;
using testing_support::kRejection;
using testing_support::kReviewQuestion;
using testing_support::kRule;
using testing_support::kSetUp;
using testing_support::Repeated;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::Shown;
using testing_support::WrittenFile;

// 27 bytes: two lines of 11 characters with CR and LF, then the byte 26. It is deliberately not
// filled up to 128 bytes as the program's own output is, so a rewritten file can never compare
// equal to a kept one.
const std::string kOldBatch = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";

// The keys answer the three example options in order, and an option's command lines are written
// only for a yes. With "ynY" the first and third contribute, so the PATH line is missing; ECHO OFF
// and CLS frame the result whatever the answers. The case of the key carries into the echo: y
// shows "yes", Y shows "Yes".
TEST(WorkedExample, WritesTheCommandLinesOfTheOptionsAnsweredYes) {
  const std::string kYesNoYes =
      "ECHO OFF\r\nPROMPT $P$G\r\nMODE COM1:1200,N,8,1\r\nMODE LPT1:=COM1\r\nCLS\r\n";
  // Counted by hand as 10 + 13 + 22 + 17 + 5. The first case spells out its expected bytes instead
  // of calling WrittenFile, and its 60 filler bytes are right only while this holds: 67 + 1 + 60 =
  // 128.
  ASSERT_EQ(kYesNoYes.size(), 67u);
  const struct {
    const char* keys;
    const char* echoes[3];
    std::string batch;
  } kCases[] = {
      {"ynY", {"yes", "no", "Yes"}, kYesNoYes + '\x1a' + std::string(60, '\0')},
      {"nNn", {"no", "No", "no"}, WrittenFile({"ECHO OFF", "CLS"})},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", ExampleOptions());
    RunResult run = RunMorvantic(dir, c.keys);
    std::string questions;
    for (int at = 0; at < 3; ++at) questions += kExampleQuestions[at] + c.echoes[at] + "\n";
    EXPECT_EQ(run.transcript, kBanner + kNoOldVersion + kSetUp + questions + kNormalEnd) << c.keys;
    EXPECT_EQ(run.exit_status, 0) << c.keys;
    EXPECT_EQ(dir.Read("AE.BAT"), c.batch) << c.keys;
    // The end byte and the zero filler bring a short file to exactly one 128-byte record.
    EXPECT_EQ(dir.Read("AE.BAT")->size(), 128u) << c.keys;
    EXPECT_FALSE(dir.Exists("AE.BAK")) << c.keys;
  }
}

// A file whose text ends at once takes the no-data road. Holding nothing but the byte 26 and
// filler it is deleted; holding data behind that end it is kept as AE.BAK, as a declined one.
TEST(Paths, EmptyBatchFileIsReplaced) {
  // `kept` says whether the old AE.BAT must turn up as AE.BAK. The first two cases hold no data,
  // so they are dropped; the third has a PATH line behind its leading byte 26.
  const struct {
    const char* what;
    std::string file;
    bool kept;
  } kCases[] = {
      {"no bytes", "", false},
      {"what this program writes for no lines", WrittenFile({}), false},
      {"lines behind a leading byte 26", "\x1a" + DosLines({"PATH C:\\DOS"}), true},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("AE.BAT", c.file);
    // Seeding a backup makes both outcomes visible: a dropped file must leave this text alone, a
    // kept one must replace it.
    dir.Write("AE.BAK", "an older backup");
    // The layout is the number of options, then the name of every option, then for each option a
    // count and that many command lines. Here that is one option named "a mouse" with the single
    // line MOUSE.
    dir.Write("DIVURAZ.OPT", DosLines({"1", "a mouse", "1", "MOUSE"}));
    RunResult run = RunMorvantic(dir, "y");
    EXPECT_EQ(run.transcript,
              kBanner + kNoData + kSetUp + "Do you want a mouse? yes\n" + kNormalEnd)
        << c.what;
    EXPECT_EQ(run.exit_status, 0) << c.what;
    EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "MOUSE", "CLS"})) << c.what;
    EXPECT_EQ(dir.Read("AE.BAK"), c.kept ? c.file : "an older backup") << c.what;
  }
}

// There is no DIVURAZ.OPT here, so the run also proves that keeping the file never needs one. The
// single name left at the end rules out a backup or a temporary file.
TEST(Paths, KeptBatchFileIsLeftByteForByte) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  RunResult run = RunMorvantic(dir, "y");
  EXPECT_EQ(run.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) + kReviewQuestion +
                                "yes\n" + kNormalEnd);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"AE.BAT"});
}

// Four keys for four prompts: N declines the old file, then y answers each of the three options.
// The older backup is overwritten, since only one is held.
TEST(Paths, DeclinedBatchFileIsRebuiltAndBackedUp) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("AE.BAK", "an older backup");
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  RunResult run = RunMorvantic(dir, "Nyyy");
  // The questions follow the answer directly, without the set-up message.
  EXPECT_EQ(run.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) + kReviewQuestion +
                                "No\n" + kExampleQuestions[0] + "yes\n" + kExampleQuestions[1] +
                                "yes\n" + kExampleQuestions[2] + "yes\n" + kNormalEnd);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "PROMPT $P$G", "PATH C:\\UTIL",
                                             "MODE COM1:1200,N,8,1", "MODE LPT1:=COM1", "CLS"}));
  EXPECT_EQ(dir.Read("AE.BAK"), kOldBatch);
}

// An options file with a count of 0 asks nothing, so the accepted n leads straight to a file of
// ECHO OFF and CLS. The key string is built with an explicit length of 6 because it contains a
// zero byte, at which a plain C string would end. Code 3 arriving on the pipe is refused like any
// other wrong key and does not end the run.
TEST(Prompt, RejectedKeysLeaveThreeRowsBeforeTheQuestionAgain) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("DIVURAZ.OPT", DosLines({"0"}));
  // x; Enter; the extended key Up (0 and 72); the break key's code 3; then n.
  RunResult run = RunMorvantic(dir, std::string("x\r\0H\x03n", 6));
  const std::string review = kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"});
  EXPECT_EQ(run.transcript, review + kReviewQuestion + "x" + kRejection +  //
                                kReviewQuestion + "\n" + kRejection +      // Enter ends the row
                                kReviewQuestion + " H" + kRejection +      // code 0 shows blank
                                kReviewQuestion + "\u2665" + kRejection +  // code 3, a heart
                                kReviewQuestion + "no\n" + kNormalEnd);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
}

TEST(Prompt, KeysTypedAheadAnswerTheFollowingQuestions) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  // The first n declines the old file, ? is refused at the first option, and n, Y, n then answer
  // the three options. A refusal uses up just its own key and does not discard those waiting
  // behind it, so only the second option's PATH line is written.
  RunResult run = RunMorvantic(dir, "n?nYn");
  EXPECT_EQ(run.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) + kReviewQuestion +
                                "no\n" + kExampleQuestions[0] + "?" + kRejection +
                                kExampleQuestions[0] + "no\n" + kExampleQuestions[1] + "Yes\n" +
                                kExampleQuestions[2] + "no\n" + kNormalEnd);
  EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "PATH C:\\UTIL", "CLS"}));
}

TEST(Prompt, KeysUsedUpWhileAQuestionWaitsEndWithBreak) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  RunResult run = RunMorvantic(dir, "y");
  EXPECT_EQ(run.transcript, kBanner + kNoOldVersion + kSetUp + kExampleQuestions[0] + "yes\n" +
                                kExampleQuestions[1] + "\n*Break*\n");
  // Running out of keys has its own status, apart from the 1 of a run that ends in an error report
  // or the fatal message.
  EXPECT_EQ(run.exit_status, 3);
  // The unfinished file never takes the name.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
  EXPECT_EQ(run.errors, "morvantic: no AE.BAT was written\n");
}

TEST(Review, ShowsTheFileBetweenTheRules) {
  const std::string kWide(80, 'W');
  // The cases without a byte 26 depend on the 128-byte record. ECHO OFF and CLS take 15 bytes, so
  // 113 zero bytes follow and show as an extra empty row; 42 + 42 + 44 bytes fill a record exactly
  // and add none. An 80-column line followed by its line end leaves an empty row, while a longer
  // one simply continues on the next row.
  const struct {
    const char* what;
    std::string file;
    std::string rows;  // the transcript between the rules
  } kCases[] = {
      {"one empty line", "\r\n\x1a", "\n"},
      {"a file this program wrote", WrittenFile({"ECHO OFF", "PROMPT $P$G", "CLS"}),
       "ECHO OFF\nPROMPT $P$G\nCLS\n"},
      // The short last record is padded with zero bytes, which read as one more empty line.
      {"no byte 26, part of a record", DosLines({"ECHO OFF", "CLS"}), "ECHO OFF\nCLS\n\n"},
      {"no byte 26, whole records",
       DosLines({std::string(40, 'a'), std::string(40, 'b'), std::string(42, 'c')}),
       std::string(40, 'a') + "\n" + std::string(40, 'b') + "\n" + std::string(42, 'c') + "\n"},
      // A line as wide as the screen ends its row by itself, so an empty row follows.
      {"a line as wide as the screen", DosLines({kWide, "CLS"}) + "\x1a", kWide + "\n\nCLS\n"},
      {"a line wider than the screen", DosLines({kWide + "wrapped"}) + "\x1a",
       kWide + "\nwrapped\n"},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("AE.BAT", c.file);
    // Answering Y keeps the file, so these runs need no options file and the bytes can be compared
    // with the input afterwards.
    RunResult run = RunMorvantic(dir, "Y");
    EXPECT_EQ(run.transcript,
              kBanner + kFound + c.rows + kRule + "\n" + kReviewQuestion + "Yes\n" + kNormalEnd)
        << c.what;
    EXPECT_EQ(dir.Read("AE.BAT"), c.file) << c.what;
  }
}

TEST(Review, EndRequestDuringAHugeFileIsHonouredAtOnce) {
  ScratchDir dir;
  std::string huge;
  // Each line is 43 bytes, 8.6 million in all, so that the review is still under way when the
  // signal sent at the first output arrives.
  for (int line = 0; line < 200000; ++line) huge += "ECHO this is one line of a very long file\r\n";
  dir.Write("AE.BAT", huge);
  RunOptions options;
  // The key is ready on the pipe, so a run that ignored the signal would go on to answer the
  // question and end with success.
  options.keys = "y";
  options.signal_at_first_output = SIGTERM;
  RunResult run = RunMorvantic(dir, options);
  EXPECT_EQ(run.exit_status, 128 + SIGTERM);
  // Only the start of the transcript is printed on failure, as the whole may run to megabytes.
  EXPECT_TRUE(run.transcript.ends_with("\n*Break*\n")) << run.transcript.substr(0, 200);
  // The question follows the review, so its absence shows that the listing was cut short, not
  // finished first.
  EXPECT_EQ(run.transcript.find(kReviewQuestion), std::string::npos);
  EXPECT_EQ(dir.Read("AE.BAT"), huge);
}

TEST(MissingOptionsFile, OnTheMissingRoadLeavesNoBatchFile) {
  ScratchDir dir;
  RunResult run = RunMorvantic(dir, "");
  EXPECT_EQ(run.transcript, kBanner + kNoOldVersion + kSetUp + kFatal);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_EQ(run.errors, "morvantic: no AE.BAT was written\n");
  // The next run takes the missing road again.
  RunResult next = RunMorvantic(dir, "");
  // An AE.BAT left by the first run would bring up the review or the no-data message here.
  EXPECT_EQ(next.transcript, kBanner + kNoOldVersion + kSetUp + kFatal);
}

// By the time the options file is found missing, the declined AE.BAT has already displaced the
// older backup. Putting it back moves it, so AE.BAK is gone at the end, and the closing line on
// standard error says the file is unchanged instead of saying none was written.
TEST(MissingOptionsFile, OnTheRebuildRoadTheOldFileIsPutBack) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("AE.BAK", "an older backup");
  RunResult run = RunMorvantic(dir, "n");
  EXPECT_EQ(run.transcript,
            kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) + kReviewQuestion + "no\n" + kFatal);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  // The answer N replaced the older backup, and that stays so.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"AE.BAT"});
  EXPECT_EQ(run.errors, "morvantic: AE.BAT is as it was before this run\n");
}

// The step in the report tells how far the reading came: 2610 for the number of options, 2640 for
// their names, 2740 for command lines. Faults in the first two show before any question, while one
// in the command lines shows only after the answers. In "too few command lines" the second option
// announces 3 lines but has 1, so both questions stand above the report.
TEST(BrokenOptionsFile, EndsWithTheErrorReportNamingTheStep) {
  const struct {
    const char* what;
    std::string options;
    std::string keys;
    std::string questions;  // the rows before the report
    int code;
    int line;
  } kCases[] = {
      {"empty", "", "", "", 62, 2610},
      {"count too large", DosLines({"40000"}), "", "", 6, 2610},
      // The short record adds one empty name before the input runs out.
      {"too few names", DosLines({"3", "a"}), "", "", 62, 2640},
      {"too few command lines",
       DosLines({"2", "first", "second", "1", "PROMPT $P$G", "3", "PATH C:\\UTIL"}) + "\x1a", "yy",
       "Do you want first? yes\nDo you want second? yes\n", 62, 2740},
      {"26 command lines", DosLines({"1", "many", "26"}) + Repeated("ECHO", 26), "y",
       "Do you want many? yes\n", 9, 2740},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", c.options);
    RunResult run = RunMorvantic(dir, c.keys);
    EXPECT_EQ(run.transcript,
              kBanner + kNoOldVersion + kSetUp + c.questions + ErrorReport(c.code, c.line))
        << c.what;
    EXPECT_EQ(run.exit_status, 1) << c.what;
    // The options file alone remains, so neither a partial AE.BAT nor its temporary file survives
    // the error.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"}) << c.what;
    // After the pointer into the options file; before the count of its warnings, if any.
    EXPECT_NE(run.errors.find("\nmorvantic: no AE.BAT was written\n"), std::string::npos)
        << run.errors;
  }
}

// The count of 51 itself is accepted; the refusal comes at step 2640, where names are read, not at
// 2610. All 51 names are supplied, so the input running out, which would be error 62, cannot be
// the cause.
TEST(BrokenOptionsFile, FiftyOneOptionsAreRefusedBeforeTheFiftyFirstName) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", DosLines({"51"}) + Repeated("an option", 51));
  RunResult run = RunMorvantic(dir, "");
  EXPECT_EQ(run.transcript, kBanner + kNoOldVersion + kSetUp + ErrorReport(9, 2640));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(dir.Exists("AE.BAT"));
}

TEST(BrokenOptionsFile, ReportRowForSixtyTwoAtStep2640IsSixtyCharacters) {
  ScratchDir dir;
  // The byte 26 right after the only name matters: without it the zero filler would be read as an
  // empty second name.
  dir.Write("DIVURAZ.OPT", DosLines({"2", "only one name"}) + "\x1a");
  RunResult run = RunMorvantic(dir, "");
  std::size_t row = run.transcript.find("The error number was");
  ASSERT_NE(row, std::string::npos) << run.transcript;
  // Cut up to the newline but not including it, so the 60 counts the blank that trails the last
  // number. Each number is printed with a blank on either side, hence the double spaces around 62.
  std::string text = run.transcript.substr(row, run.transcript.find('\n', row) - row);
  EXPECT_EQ(text, "The error number was  62  which occured on line number 2640 ");
  EXPECT_EQ(text.size(), 60u);
}

// The refusal comes at step 2300, ahead of the first question although an options file is present.
// The declined file keeps its name and contents, and no AE.BAK is left behind.
TEST(ProtectedBatchFile, AnsweredNoFailsToBeCreatedAtStep2300) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  dir.ProtectAgainstWriting("AE.BAT");
  RunResult run = RunMorvantic(dir, "n");
  EXPECT_EQ(run.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) + kReviewQuestion +
                                "no\n" + ErrorReport(67, 2300));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  EXPECT_FALSE(dir.Exists("AE.BAK"));
}

}  // namespace
