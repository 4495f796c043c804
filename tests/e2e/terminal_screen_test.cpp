// The program on a real terminal: a pseudo-terminal whose output a terminal emulator reads
// back cell by cell, for several terminal types.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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
using testing_support::kSetUp;
using testing_support::PtyProgram;
using testing_support::RowsOf;
using testing_support::SameModes;
using testing_support::ScratchDir;
using testing_support::VtermScreen;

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
// options file, row by row in their colours, on a screen cleared of the shell's text.
TEST_P(TerminalTypes, BannerOnAClearedScreenInItsColours) {
  ScratchDir dir;
  PtyProgram program(OnTerminal(dir, GetParam()));
  program.screen().Feed("old text\r\nof the shell\r\n");
  EXPECT_EQ(program.WaitForExit(), 1);  // a stop is not a success
  const VtermScreen& screen = program.screen();
  const std::vector<std::string> rows = RowsOf(kBanner + kNoOldVersion + kSetUp + kFatal);
  ASSERT_EQ(rows.size(), 14u);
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

// The refusal is one line on standard error, the terminal's line end after it.
TEST(TerminalScreen, RefusesATerminalTooSmallBeforeTouchingAnyFile) {
  const struct {
    int rows, cols;
    const char* said;
  } kSizes[] = {
      {25, 39,
       "morvantic: the terminal has 39 columns and 25 rows; the screen needs at least 40 columns "
       "and 25 rows\r\n"},
      {24, 80,
       "morvantic: the terminal has 80 columns and 24 rows; the screen needs at least 40 columns "
       "and 25 rows\r\n"},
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
  };
  for (const auto& type : kTypes) {
    ScratchDir dir;
    PtyProgram program(OnTerminal(dir, type.term));
    EXPECT_EQ(program.WaitForExit(), 4) << type.term;
    EXPECT_EQ(program.output(), type.said);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

}  // namespace
