// The Windows program on a console: Wine's console draws itself on the pseudo-terminal it runs
// in, and a terminal emulator reads that back cell by cell.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_texts.h"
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

// A run at its first question, the options file offering one option.
struct AtTheQuestion {
  ScratchDir dir;
  std::unique_ptr<PtyProgram> program;
};

// Starts the program and waits until its first question can take keys, then types a wrong key
// and waits for its rejection. Wine's console on a terminal now and then stops passing the
// program's output on once it has read the first key (about one start in ten here; the program
// goes on unseen), so a start whose screen does not answer is given up and made again.
std::unique_ptr<AtTheQuestion> StartAndTypeAWrongKey() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto run = std::make_unique<AtTheQuestion>();
    run->dir.Write("DIVURAZ.OPT", DosLines({"1", "a mouse", "1", "MOUSE"}));
    run->program = std::make_unique<PtyProgram>(testing_support::MorvanticOnTerminal(run->dir));
    PtyProgram& program = *run->program;
    if (!program.WaitForText("Do you want a mouse?")) continue;
    EXPECT_EQ(program.screen().Row(1), "MORVANTIC") << program.screen().Dump();
    EXPECT_EQ(ColourAt(program.screen(), 1, 1), 7);
    EXPECT_EQ(program.screen().Row(3), "Version 1.0 of 5/26/85");
    EXPECT_EQ(ColourAt(program.screen(), 3, 1), 3);
    EXPECT_EQ(ColourAt(program.screen(), RowWith(program.screen(), "Do you want a mouse?"), 1), 2);
    EXPECT_FALSE(program.screen().CursorVisible());
    if (!WaitUntilTheConsoleReadsKeys(program)) continue;
    program.Type("x");
    if (program.WaitUntil([](const VtermScreen& s) { return s.Shows("You must enter either"); },
                          std::chrono::seconds(5))) {
      return run;
    }
  }
  return nullptr;
}

TEST(WindowsConsole, BannerQuestionRejectedKeysAnswerAndEndScreen) {
  std::unique_ptr<AtTheQuestion> run = StartAndTypeAWrongKey();
  ASSERT_NE(run, nullptr) << "the screen never showed the rejection of a wrong key";
  PtyProgram& program = *run->program;
  const VtermScreen& screen = program.screen();
  int question = RowWith(screen, "Do you want a mouse?");

  // A wrong key, an extended key (Up: code 0 and 72) and Ctrl-C are echoed and rejected; the
  // rejection is red, and steady: Wine's console takes the virtual-terminal mode but prints
  // the sequences instead of processing them, so the program draws the console's cells.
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
  // The normal end clears the screen and shows the cursor where printing left it, below the
  // end sequence's line end, where the word at the end follows.
  EXPECT_EQ(screen.Row(1), "") << screen.Dump();
  EXPECT_EQ(screen.Row(2),
            "morvantic: wrote AE.BAT: 3 lines from 1 of 1 option; there was none before");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(screen.Row(row), "") << screen.Dump();
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.Cursor(), std::make_pair(3, 1));
  EXPECT_EQ(run->dir.Read("AE.BAT"), testing_support::WrittenFile({"ECHO OFF", "MOUSE", "CLS"}));
}

// Wine's console reports the terminal's keys as key records with the raw scan code and the
// Shift, Ctrl and Alt held; the program gives the PC's codes for them, echoed as 0 (a blank)
// and the code's glyph.
TEST(WindowsConsole, KeysWithModifiersEchoThePcCodes) {
  std::unique_ptr<AtTheQuestion> run = StartAndTypeAWrongKey();
  ASSERT_NE(run, nullptr) << "the screen never showed the rejection of a wrong key";
  PtyProgram& program = *run->program;
  const struct {
    const char* bytes;
    const char* echo;
  } kKeys[] = {
      {"\x1b[23~", "mouse?  \u00e0"},  // F11: 133
      {"\x1b[1;2P", "mouse?  T"},      // Shift-F1: 84
      {"\x1b[1;5D", "mouse?  s"},      // Ctrl-Left: 115
      {"\0331", "mouse?  x"},          // Alt-1 (Esc, 1): 120
      {"\x1b[Z", "mouse?  \u263c"},    // Shift-Tab: 15
  };
  for (const auto& key : kKeys) {
    program.Type(key.bytes);
    ASSERT_TRUE(program.WaitUntil([&](const VtermScreen& s) { return s.Shows(key.echo); }))
        << key.echo << "\n"
        << program.screen().Dump();
  }
  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0) << program.screen().Dump();
}

// The unit tests of the Windows build that need a console, on Wine's console on a terminal.
TEST(WindowsConsole, TheUnitTestsOfConsoleInputPassOnAConsole) {
  ScratchDir dir;
  PtyProgram::Options options;
  options.executable = MORVANTIC_ON_WINE;
  options.args = {MORVANTIC_WINDOWS_TESTS_EXE, "--gtest_filter=ConsoleKeysOnAConsole.*",
                  "--gtest_brief=1", "--gtest_color=no"};
  options.directory = dir.path().string();
  options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  PtyProgram tests(options);
  EXPECT_EQ(tests.WaitForExit(std::chrono::seconds(30)), 0) << tests.screen().Dump();
  EXPECT_TRUE(tests.screen().Shows("PASSED  ] 1 test")) << tests.screen().Dump();
  EXPECT_FALSE(tests.screen().Shows("SKIPPED")) << tests.screen().Dump();
}

TEST(WindowsConsole, FortyToSeventyNineColumnsGiveTheFortyColumnScreenAndFewerAreRefused) {
  ScratchDir dir;
  PtyProgram narrow(testing_support::MorvanticOnTerminal(dir, "xterm-256color", "C.UTF-8", 25, 60));
  EXPECT_EQ(narrow.WaitForExit(), 1);
  EXPECT_EQ(narrow.screen().Row(4), "Version 2.0 of 8/16/85 (current)") << narrow.screen().Dump();
  ScratchDir untouched;
  PtyProgram tiny(
      testing_support::MorvanticOnTerminal(untouched, "xterm-256color", "C.UTF-8", 25, 39));
  EXPECT_EQ(tiny.WaitForExit(), 4);
  EXPECT_TRUE(tiny.screen().Shows("39 columns")) << tiny.screen().Dump();
  EXPECT_TRUE(untouched.Names().empty());
}

// One run per directory, however the directory is spelt: a second run started while the first
// waits at its question, through either of the two drive letters for the machine's root (one of
// them not the first run's), refuses and touches nothing, and once the first has ended a third
// runs.
TEST(WindowsConsole, ASecondRunInTheDirectoryRefuses) {
  std::unique_ptr<AtTheQuestion> run = StartAndTypeAWrongKey();
  ASSERT_NE(run, nullptr);
  const struct {
    std::string_view spelling;
    std::vector<std::string> command;
  } kSpellings[] = {
      {"as Wine names it", {testing_support::MorvanticPath()}},
      {"through drive Y:", {"MORVANTIC_WINE_DRIVE=y", testing_support::MorvanticPath()}},
      {"through drive Z:", {"MORVANTIC_WINE_DRIVE=z", testing_support::MorvanticPath()}},
  };
  for (const auto& c : kSpellings) {
    testing_support::RunResult second =
        testing_support::RunIn(run->dir, "/usr/bin/env", {"y", c.command});
    EXPECT_EQ(second.exit_status, 4) << c.spelling;
    EXPECT_EQ(second.errors, "morvantic: another run is using AE.BAT in this directory\n")
        << c.spelling;
    EXPECT_EQ(second.transcript, "") << c.spelling;
  }
  run->program->Type("y");
  EXPECT_EQ(run->program->WaitForExit(), 0);
  testing_support::RunResult third = testing_support::RunMorvantic(run->dir, "Y");
  EXPECT_EQ(third.exit_status, 0) << third.errors;
  EXPECT_EQ(run->dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
}

// The bytes of a print are for a file or a pipe: a console is refused before anything is read.
TEST(WindowsConsole, RefusesToPrintTheNewBatchFileOnIt) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", DosLines({"1", "a mouse", "1", "MOUSE"}));
  PtyProgram::Options options = testing_support::MorvanticOnTerminal(dir);
  options.args = {"--print", "--answers", "answers.txt"};
  PtyProgram print(options);
  EXPECT_EQ(print.WaitForExit(), 2) << print.screen().Dump();
  EXPECT_TRUE(print.screen().Shows("'--print' writes the new AE.BAT to standard output"))
      << print.screen().Dump();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
}

// The check on the console: a file named outside the console's code page is found, and the
// listing and the warnings show their characters, the glyphs of the file's text among them.
TEST(WindowsConsole, TheCheckShowsItsCharactersOnTheConsole) {
  ScratchDir dir;
  dir.Write("ωμέγα.opt", DosLines({"1", "a m\x81use", "1", "MOUSE \xdb", ""}) + "X");
  PtyProgram::Options options = testing_support::MorvanticOnTerminal(dir);
  options.args = {"--check", "ωμέγα.opt"};
  PtyProgram check(options);
  EXPECT_EQ(check.WaitForExit(), 0) << check.screen().Dump();
  const VtermScreen& screen = check.screen();
  EXPECT_EQ(screen.Row(1), "ωμέγα.opt: 1 option") << screen.Dump();
  EXPECT_EQ(screen.Row(2), "option 1: Do you want a m\u00fcuse?") << screen.Dump();
  EXPECT_EQ(screen.Row(3), "  ωμέγα.opt:4: MOUSE \u2588") << screen.Dump();
  EXPECT_TRUE(screen.Shows("ωμέγα.opt:6:1: warning:")) << screen.Dump();
}

// A window of 24 rows shows rows 1-24 as 25 rows do; one larger than the screen shows it at
// the top left and the rest blank, whatever the window showed before; NO_COLOR leaves every
// cell in the console's own colours. Below the screen, once the console is given back, the
// word that no AE.BAT was written.
TEST(WindowsConsole, TwentyFourRowsALargerWindowAndNoColour) {
  const std::vector<std::string> rows = testing_support::RowsOf(
      testing_support::kBanner + testing_support::kNoOldVersion + testing_support::kSetUp +
      testing_support::kFatal + "morvantic: no AE.BAT was written\n");
  const struct {
    int rows, cols;
    bool colour;
  } kSizes[] = {{24, 80, true}, {30, 100, true}, {25, 80, false}};
  for (const auto& size : kSizes) {
    ScratchDir dir;
    PtyProgram::Options options = testing_support::MorvanticOnTerminal(
        dir, "xterm-256color", "C.UTF-8", size.rows, size.cols);
    if (!size.colour) options.environment.emplace_back("NO_COLOR=1");
    PtyProgram program(options);
    for (int row = 1; row <= size.rows; ++row) {
      program.screen().Feed("\x1b[" + std::to_string(row) + ";1H" +
                            std::string(static_cast<std::size_t>(size.cols), '#'));
    }
    EXPECT_EQ(program.WaitForExit(), 1);  // the stop for the missing options file
    const VtermScreen& screen = program.screen();
    for (int row = 1; row <= size.rows; ++row) {
      auto at = static_cast<std::size_t>(row - 1);
      EXPECT_EQ(screen.Row(row), at < rows.size() ? rows[at] : "")
          << size.rows << "x" << size.cols << "\n"
          << screen.Dump();
    }
    // The first version line is cyan, or in the console's own colours without colours.
    EXPECT_EQ(ColourAt(screen, 3, 1), size.colour ? 3 : 7);
  }
}

}  // namespace
