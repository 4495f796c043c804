// The Windows program on a console: Wine's console draws itself on the pseudo-terminal it runs
// in, and a terminal emulator reads that back cell by cell.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

using testing_support::DosLines;
using testing_support::PtyProgram;
using testing_support::ScratchDir;
using testing_support::VtermScreen;

// The first row that holds `text`, or 0.
int RowWith(const VtermScreen& screen, const std::string& text) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.Row(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// Wine's console turns the terminal's line editing and echo off only once the program first
// reads the console; a key typed before that would be echoed by the terminal and held back.
bool WaitUntilTheConsoleReadsKeys(PtyProgram& program) {
  return program.WaitUntil(
      [&program](const VtermScreen&) { return (program.Modes().c_lflag & (ICANON | ECHO)) == 0; });
}

// The PC colour of the cell; the console shows colour 7 as the terminal's default.
int ColourAt(const VtermScreen& screen, int row, int col) {
  int colour = screen.At(row, col).colour;
  return colour == -1 ? 7 : colour;
}

TEST(WindowsConsole, BannerQuestionRejectedKeysAnswerAndEndScreen) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", DosLines({"1", "a mouse", "1", "MOUSE"}));
  PtyProgram program(testing_support::MorvanticOnTerminal(dir.path().string()));
  const VtermScreen& screen = program.screen();
  ASSERT_TRUE(program.WaitForText("Do you want a mouse?")) << screen.Dump();
  EXPECT_EQ(screen.Row(1), "MORVANTIC") << screen.Dump();
  EXPECT_EQ(ColourAt(screen, 1, 1), 7);
  EXPECT_EQ(screen.Row(3), "Version 1.0 of 5/26/85");
  EXPECT_EQ(ColourAt(screen, 3, 1), 3);
  int question = RowWith(screen, "Do you want a mouse?");
  EXPECT_EQ(ColourAt(screen, question, 1), 2);
  EXPECT_FALSE(screen.CursorVisible());
  ASSERT_TRUE(WaitUntilTheConsoleReadsKeys(program));

  // A wrong key, an extended key (Up: code 0 and 72) and Ctrl-C are echoed and rejected; the
  // rejection is red, steady where the console cannot blink.
  program.Type("x");
  ASSERT_TRUE(program.WaitForText("You must enter either")) << screen.Dump();
  EXPECT_EQ(screen.Row(question), "Do you want a mouse? x");
  EXPECT_EQ(ColourAt(screen, question, 22), 14);
  int rejection = RowWith(screen, "You must enter either");
  EXPECT_EQ(ColourAt(screen, rejection, 1), 4);
  EXPECT_FALSE(screen.At(rejection, 1).blink);
  program.Type("\x1b[A");
  ASSERT_TRUE(program.WaitUntil([](const VtermScreen& s) { return s.Shows("mouse?  H"); }))
      << screen.Dump();
  program.Type("\x03");
  ASSERT_TRUE(program.WaitUntil([](const VtermScreen& s) { return s.Shows("mouse? \u2665"); }))
      << screen.Dump();

  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0) << screen.Dump();
  // The normal end clears the screen and shows the cursor where printing left it: below the
  // end sequence's line end.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row), "") << screen.Dump();
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(dir.Read("AE.BAT"), testing_support::WrittenFile({"ECHO OFF", "MOUSE", "CLS"}));
}

TEST(WindowsConsole, FortyToSeventyNineColumnsGiveTheFortyColumnScreenAndFewerAreRefused) {
  ScratchDir dir;
  PtyProgram narrow(testing_support::MorvanticOnTerminal(dir.path().string(), "xterm-256color",
                                                         "C.UTF-8", 25, 60));
  EXPECT_EQ(narrow.WaitForExit(), 1);
  EXPECT_EQ(narrow.screen().Row(4), "Version 2.0 of 8/16/85 (current)") << narrow.screen().Dump();
  ScratchDir untouched;
  PtyProgram tiny(testing_support::MorvanticOnTerminal(untouched.path().string(), "xterm-256color",
                                                       "C.UTF-8", 25, 39));
  EXPECT_EQ(tiny.WaitForExit(), 1);
  EXPECT_TRUE(tiny.screen().Shows("39 columns")) << tiny.screen().Dump();
  EXPECT_TRUE(untouched.Names().empty());
}

}  // namespace
