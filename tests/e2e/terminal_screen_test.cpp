// The program on a real terminal: a pseudo-terminal whose output a terminal emulator reads
// back cell by cell, for several terminal types.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ExpectTerminalGivenBack;
using testing_support::kBanner;
using testing_support::kFatal;
using testing_support::kNoOldVersion;
using testing_support::kReviewQuestionRow;
using testing_support::kSetUp;
using testing_support::PtyProgram;
using testing_support::RowsOf;
using testing_support::SameModes;
using testing_support::ScratchDir;
using testing_support::VtermScreen;
const std::string& kFirstRejectionRow = testing_support::kRejectionRows[0];

PtyProgram::Options OnTerminal(const ScratchDir& dir, const std::string& term, int rows = 25,
                               int cols = 80) {
  return testing_support::MorvanticOnTerminal(dir, term, "C.UTF-8", rows, cols);
}

// A whole row, not empty, in one colour on black.
void ExpectRowInColour(const VtermScreen& screen, int row, int colour) {
  ASSERT_FALSE(screen.Row(row).empty()) << "row " << row << " is empty:\n" << screen.Dump();
  testing_support::ExpectColours(screen, row, 1, screen.cols(), colour);
}

class TerminalTypes : public ::testing::TestWithParam<const char*> {};

// Run where there are no files: the banner, the set-up message and the stop for the missing
// options file, row by row in their colours, on a screen cleared of the shell's text; below
// it, once the terminal is given back, the word that no AE.BAT was written.
TEST_P(TerminalTypes, BannerOnAClearedScreenInItsColours) {
  ScratchDir dir;
  PtyProgram program(OnTerminal(dir, GetParam()));
  program.screen().Feed("old text\r\nof the shell\r\n");
  EXPECT_EQ(program.WaitForExit(), 1);  // a stop is not a success
  const VtermScreen& screen = program.screen();
  const std::vector<std::string> rows =
      RowsOf(kBanner + kNoOldVersion + kSetUp + kFatal + "morvantic: no AE.BAT was written\n");
  ASSERT_EQ(rows.size(), 15u);
  for (int row = 1; row <= 25; ++row) {
    auto at = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(screen.Row(row), at < rows.size() ? rows[at] : "") << screen.Dump();
  }
  ExpectRowInColour(screen, 1, 7);
  ExpectRowInColour(screen, 3, 3);
  ExpectRowInColour(screen, 4, 7);
  EXPECT_EQ(screen.At(25, 80).background, 0);  // the whole grid is on black
  ExpectTerminalGivenBack(program);
}

INSTANTIATE_TEST_SUITE_P(Description, TerminalTypes,
                         ::testing::Values("xterm-256color", "xterm", "screen", "linux"));

TEST(TerminalScreen, FortyToSeventyNineColumnsGiveTheFortyColumnScreen) {
  ScratchDir dir;
  PtyProgram program(OnTerminal(dir, "xterm-256color", 25, 60));
  EXPECT_EQ(program.WaitForExit(), 1);
  const VtermScreen& screen = program.screen();
  EXPECT_EQ(screen.Row(1), "MORVANTIC");
  // Each version line fits one row of the narrow screen too.
  EXPECT_EQ(screen.Row(3), "Version 1.0 of 5/26/85") << screen.Dump();
  EXPECT_EQ(screen.Row(4), "Version 2.0 of 8/16/85 (current)") << screen.Dump();
  EXPECT_EQ(screen.Row(5), "");
  for (int row = 1; row <= 25; ++row) {
    for (int col = 41; col <= 60; ++col) {
      EXPECT_EQ(screen.At(row, col).glyph, " ") << screen.Dump();
    }
  }
  ExpectTerminalGivenBack(program);
}

// A batch file long enough to scroll the review, at its question, on a terminal of this size.
struct AtTheReview {
  explicit AtTheReview(int rows, int cols, std::vector<std::string> environment = {}) {
    std::string bytes;
    for (int line = 1; line <= 30; ++line) bytes += "REM line " + std::to_string(line) + "\r\n";
    dir.Write("AE.BAT", bytes + "\x1a");
    PtyProgram::Options options = OnTerminal(dir, "xterm-256color", rows, cols);
    for (std::string& variable : environment) options.environment.push_back(std::move(variable));
    program.emplace(options);
  }
  ScratchDir dir;
  std::optional<PtyProgram> program;
};

// 24 rows show rows 1-24 as 25 rows do, and nothing is ever written to a 25th row.
TEST(TerminalScreen, TwentyFourRowsShowEveryRowAsTwentyFiveDoAndNoRowTwentyFive) {
  for (int cols : {80, 60}) {
    AtTheReview tall(25, cols);
    AtTheReview short_one(24, cols);
    for (PtyProgram* program : {&*tall.program, &*short_one.program}) {
      // The end of the question, which a narrow screen puts on a row of its own.
      ASSERT_TRUE(program->WaitForText("currently is?")) << program->screen().Dump();
    }
    for (PtyProgram* program : {&*tall.program, &*short_one.program}) {
      program->Type("x");  // a rejection: blinking rows, and more scrolling
      ASSERT_TRUE(program->WaitForText("Please re-enter")) << program->screen().Dump();
    }
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(short_one.program->screen().Row(row), tall.program->screen().Row(row))
          << cols << " columns, row " << row << "\n"
          << short_one.program->screen().Dump();
    }
    for (PtyProgram* program : {&*tall.program, &*short_one.program}) {
      program->Type("y");
      EXPECT_EQ(program->WaitForExit(), 0);
    }
    // xterm's cursor addressing names the row first: row 25 would be ESC [ 2 5 ;
    EXPECT_EQ(short_one.program->output().find("\x1b[25;"), std::string::npos);
    ExpectTerminalGivenBack(*short_one.program);
  }
}

TEST(TerminalScreen, ShrunkBelowTheSizeANoticeThenBackTheWholeScreen) {
  AtTheReview run(25, 80);
  PtyProgram& program = *run.program;
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << program.screen().Dump();
  const std::vector<std::string> before = [&] {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(program.screen().Row(row));
    return rows;
  }();
  program.Resize(20, 30);
  EXPECT_TRUE(program.WaitUntil([](const VtermScreen& screen) {
    return screen.Row(1) == "Window too small: needs 80x24" && screen.Row(2).empty();
  })) << program.screen().Dump();
  program.Type("x");  // keys are read as usual meanwhile
  program.Resize(25, 80);
  EXPECT_TRUE(program.WaitForText(kFirstRejectionRow)) << program.screen().Dump();
  // The rejection scrolled the review up by the rows it took; the rest is drawn from the grid.
  EXPECT_EQ(program.screen().Row(1), before[4]) << program.screen().Dump();
  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0);
  ExpectTerminalGivenBack(program);
}

TEST(TerminalScreen, ALargerWindowShowsTheScreenTopLeftAndTheRestBlank) {
  AtTheReview run(25, 80);
  PtyProgram& program = *run.program;
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << program.screen().Dump();
  program.Resize(30, 100);
  // What the window showed before, everywhere: the program must blank what is not its grid.
  for (int row = 1; row <= 30; ++row) {
    program.screen().Feed("\x1b[" + std::to_string(row) + ";1H" + std::string(100, '#'));
  }
  ASSERT_TRUE(program.WaitUntil([](const VtermScreen& screen) {
    return screen.Row(30).empty() && screen.Shows(kReviewQuestionRow);
  })) << program.screen().Dump();
  const VtermScreen& screen = program.screen();
  EXPECT_EQ(screen.Row(1).substr(0, 9), "REM line ");
  for (int row = 1; row <= 30; ++row) {
    for (int col = row <= 25 ? 81 : 1; col <= 100; ++col) {
      ASSERT_EQ(screen.At(row, col).glyph, " ") << row << "," << col << "\n" << screen.Dump();
    }
  }
  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0);
}

// A NO_COLOR that is set and not empty: the terminal's own colours everywhere, blink kept.
TEST(TerminalScreen, NoColourWritesNoColourAndKeepsBlink) {
  const std::regex colour_written("\x1b\\[(3|4|9|10)[0-9]m|\x1b\\[[34]8;");
  for (const char* setting : {"NO_COLOR=1", "NO_COLOR="}) {
    AtTheReview run(25, 80, {setting});
    PtyProgram& program = *run.program;
    ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << program.screen().Dump();
    program.Type("x");
    ASSERT_TRUE(program.WaitForText(kFirstRejectionRow)) << program.screen().Dump();
    const VtermScreen& screen = program.screen();
    int rejection = screen.RowOf(kFirstRejectionRow);
    bool colours_off = std::string(setting) == "NO_COLOR=1";
    EXPECT_TRUE(screen.At(rejection, 1).blink) << setting;
    EXPECT_EQ(screen.At(rejection, 1).colour, colours_off ? -1 : 4) << setting;
    EXPECT_EQ(screen.At(screen.RowOf("REM line 30"), 1).colour, colours_off ? -1 : 14);
    EXPECT_EQ(screen.At(screen.RowOf("REM line 30"), 1).bold, colours_off) << setting;
    program.Type("y");
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(std::regex_search(program.output(), colour_written), !colours_off) << setting;
  }
}

// The refusal is one line on standard error, the terminal's line end after it.
TEST(TerminalScreen, RefusesATerminalTooSmallBeforeTouchingAnyFile) {
  const struct {
    int rows, cols;
    const char* said;
  } kSizes[] = {
      {25, 39,
       "morvantic: the terminal has 39 columns and 25 rows; the screen needs at least 40 columns "
       "and 24 rows\r\n"},
      {23, 80,
       "morvantic: the terminal has 80 columns and 23 rows; the screen needs at least 40 columns "
       "and 24 rows\r\n"},
  };
  for (const auto& size : kSizes) {
    ScratchDir dir;
    PtyProgram program(OnTerminal(dir, "xterm-256color", size.rows, size.cols));
    EXPECT_EQ(program.WaitForExit(), 4) << size.rows << "x" << size.cols;
    EXPECT_EQ(program.output(), size.said);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_TRUE(SameModes(program.Modes(), program.ModesAtStart()));
  }
}

TEST(TerminalScreen, RefusesATerminalTypeItCannotDrawOn) {
  const struct {
    const char* term;
    const char* said;
  } kTypes[] = {
      {"no-such-terminal",
       "morvantic: unknown terminal type 'no-such-terminal'; set TERM to the terminal in use, or "
       "redirect the output for a plain transcript\r\n"},
      {"dumb",
       "morvantic: the terminal type 'dumb' cannot place the cursor; redirect the output for a "
       "plain transcript\r\n"},
      // A type that would clear the user's screen if it were echoed as it is.
      {"\x1b[2Jx",
       "morvantic: unknown terminal type '\\e[2Jx'; set TERM to the terminal in use, or "
       "redirect the output for a plain transcript\r\n"},
  };
  for (const auto& type : kTypes) {
    ScratchDir dir;
    PtyProgram program(OnTerminal(dir, type.term));
    EXPECT_EQ(program.WaitForExit(), 4) << type.term;
    EXPECT_EQ(program.output(), type.said);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// The bytes of a print are for a file or a pipe: a terminal is refused before anything is
// read, and nothing is drawn.
TEST(TerminalScreen, RefusesToPrintTheNewBatchFileOnIt) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
  PtyProgram::Options options = OnTerminal(dir, "xterm-256color");
  options.args = {"--print", "--answers", "answers.txt"};
  PtyProgram program(options);
  EXPECT_EQ(program.WaitForExit(), 2);
  EXPECT_EQ(program.output(),
            "morvantic: '--print' writes the new AE.BAT to standard output, which is a terminal: "
            "send it to a file or a pipe\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
}

}  // namespace
