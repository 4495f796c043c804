// The whole dialogue on a real terminal: questions, answers, rejections, the batch file's
// review and the error report as a person sees them, and the terminal given back on every way
// out. The program runs on a pseudo-terminal read back through a terminal emulator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

using testing_support::ExpectColours;
using testing_support::ExpectTerminalGivenBack;
using testing_support::PtyProgram;
using testing_support::SameModes;
using testing_support::VtermScreen;

using testing_support::kReviewQuestionRow;
using testing_support::kRule;
// The first row of the rejection: seen once for each key rejected.
const std::string& kFirstRejectionRow = testing_support::kRejectionRows[0];

class TerminalDialogue : public ::testing::Test {
 protected:
  void WriteFile(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  std::string ReadFile(const std::string& name) { return dir_.Read(name).value_or(""); }
  // A batch file of these lines, as DOS writes it.
  void WriteBatchFile(const std::vector<std::string>& lines) {
    WriteFile("AE.BAT", testing_support::DosLines(lines) + "\x1a");
  }
  void CopyExampleOptions() { dir_.Write("DIVURAZ.OPT", testing_support::ExampleOptions()); }
  PtyProgram::Options OnTerminal(const std::string& lang = "C.UTF-8",
                                 const std::string& term = "xterm-256color") {
    return testing_support::MorvanticOnTerminal(dir_, term, lang);
  }

  testing_support::ScratchDir dir_;
};

bool WaitForCount(PtyProgram& program, std::string_view text, int count) {
  return program.WaitUntil([&](const VtermScreen& screen) { return screen.Count(text) >= count; });
}

TEST_F(TerminalDialogue, QuestionsRejectionsAndAnswersInTheirColours) {
  WriteBatchFile({"ECHO OFF", "PROMPT $P$G", "CLS"});
  CopyExampleOptions();
  PtyProgram program(OnTerminal());
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << program.screen().Dump();
  {
    const VtermScreen& screen = program.screen();
    int rule = screen.RowOf(kRule);
    ExpectColours(screen, screen.RowOf("The following information"), 1, 20, 2);
    ExpectColours(screen, rule, 1, 65, 2, true);  // colour 18: green, blinking
    ExpectColours(screen, rule + 1, 1, 8, 14);
    EXPECT_EQ(screen.Row(rule + 2), "PROMPT $P$G");
    ExpectColours(screen, screen.RowOf(kRule, 2), 1, 65, 2, true);
    ExpectColours(screen, screen.RowOf(kReviewQuestionRow), 1, 54, 2);
  }

  program.Type("x");
  ASSERT_TRUE(program.WaitForText(kFirstRejectionRow)) << program.screen().Dump();
  {
    const VtermScreen& screen = program.screen();
    int asked = screen.RowOf(kReviewQuestionRow);
    EXPECT_EQ(screen.Row(asked), kReviewQuestionRow + " x");
    ExpectColours(screen, asked, 55, 55, 14);
    ExpectColours(screen, asked + 1, 1, 66, 4, true);  // colour 20: red, blinking
    ExpectColours(screen, asked + 2, 1, 49, 4, true);
    EXPECT_EQ(screen.Row(asked + 3), "");
  }

  // F1 and an arrow are two-character keys: 0 (a blank) and the scan code, both rejected.
  program.Type("\x1bOP");
  ASSERT_TRUE(WaitForCount(program, kFirstRejectionRow, 2)) << program.screen().Dump();
  EXPECT_EQ(program.screen().Row(program.screen().RowOf(kReviewQuestionRow, 2)),
            kReviewQuestionRow + "  ;");
  program.Type("\x1b[A");
  ASSERT_TRUE(WaitForCount(program, kFirstRejectionRow, 3)) << program.screen().Dump();
  EXPECT_EQ(program.screen().Row(program.screen().RowOf(kReviewQuestionRow, 3)),
            kReviewQuestionRow + "  H");

  program.Type("n");
  const std::string first = testing_support::RowOfQuestion(testing_support::kExampleQuestions[0]);
  const std::string second = testing_support::RowOfQuestion(testing_support::kExampleQuestions[1]);
  ASSERT_TRUE(program.WaitForText(first)) << program.screen().Dump();
  program.Type("y");
  ASSERT_TRUE(program.WaitForText(second)) << program.screen().Dump();
  {
    const VtermScreen& screen = program.screen();
    int answered = screen.RowOf(first);
    EXPECT_EQ(screen.Row(answered), first + " yes");
    ExpectColours(screen, answered, 1, 31, 2);
    ExpectColours(screen, answered, 32, 34, 14);
  }
  program.Type("ny");
  EXPECT_EQ(program.WaitForExit(), 0) << program.screen().Dump();
  EXPECT_EQ(ReadFile("AE.BAT").substr(0, 24), "ECHO OFF\r\nPROMPT $P$G\r\nM");
  ExpectTerminalGivenBack(program);
}

// Keys with Shift, Ctrl and Alt as xterm sends them echo the PC's codes: 0 (a blank) and the
// extended code's glyph. An Esc with a key behind it within the Esc wait is Alt with that key;
// an Esc alone is the Esc key, and a y typed after it answers.
TEST_F(TerminalDialogue, ModifiedKeysAndAltGiveThePcCodes) {
  WriteBatchFile({"ECHO OFF"});
  PtyProgram program(OnTerminal());
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << program.screen().Dump();
  const struct {
    const char* bytes;
    const char* echo;
  } kKeys[] = {
      {"\x1b[1;2P", "  T"},        // Shift-F1: 84
      {"\x1b[23;5~", "  \u00eb"},  // Ctrl-F11: 137
      {"\x1b[1;5D", "  s"},        // Ctrl-Left: 115
      {"\x1b[6;5~", "  v"},        // Ctrl-PgDn: 118
      {"\x1b[1;3A", "  \u00ff"},   // Alt-Up: 152
      {"\x1b[Z", "  \u263c"},      // Shift-Tab: 15
      {"\0331", "  x"},            // Alt-1 (Esc, 1): 120
      {"\x1by", "  \u00a7"},       // Alt-Y: 21, no answer
  };
  for (const auto& key : kKeys) {
    program.Type(key.bytes);
    ASSERT_TRUE(program.WaitForText(kReviewQuestionRow + key.echo))
        << testing::PrintToString(std::string(key.bytes)) << program.screen().Dump();
  }
  program.Type("\x1b");
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow + " \u2190")) << program.screen().Dump();
  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0) << program.screen().Dump();
  ExpectTerminalGivenBack(program);
}

TEST_F(TerminalDialogue, ALongBatchFileScrollsWithRowTwentyFiveIntact) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 100; ++n) lines.push_back("LINE " + std::to_string(1000 + n).substr(1));
  WriteBatchFile(lines);
  PtyProgram program(OnTerminal());
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << program.screen().Dump();
  const VtermScreen& screen = program.screen();
  EXPECT_EQ(screen.Row(24), kReviewQuestionRow) << screen.Dump();
  EXPECT_EQ(screen.Row(23), kRule);
  ExpectColours(screen, 23, 1, 65, 2, true);
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(screen.Row(row), "LINE " + std::to_string(1078 + row).substr(1)) << screen.Dump();
  }
  ExpectColours(screen, 22, 1, 8, 14);
  EXPECT_EQ(screen.Row(25), "");
  EXPECT_EQ(screen.At(25, 80).background, 0);
  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0);
  ExpectTerminalGivenBack(program);
}

TEST_F(TerminalDialogue, GeneralErrorReportInItsColoursWithTheKeyLineSwitchedOffAtTheEnd) {
  WriteFile("DIVURAZ.OPT", "");  // error 62 at step 2610
  PtyProgram program(OnTerminal());
  EXPECT_EQ(program.WaitForExit(), 1) << program.screen().Dump();
  const VtermScreen& screen = program.screen();
  int report = screen.RowOf("***** ERROR *****");
  ExpectColours(screen, report, 1, 17, 4);
  EXPECT_EQ(screen.Row(report + 1), "The error number was  62  which occured on line number 2610");
  ExpectColours(screen, report + 1, 1, 20, 7);
  EXPECT_EQ(screen.Row(report + 2),
            "Please contact the program author to fix this bug. See the name and");
  EXPECT_EQ(screen.Row(25), "");
  ExpectTerminalGivenBack(program);
}

TEST_F(TerminalDialogue, EscapeSequencesInTheBatchFileShowAsGlyphs) {
  const struct {
    const char* lang;
    std::vector<std::string> rows;
  } kLocales[] = {
      {"C.UTF-8", {"\u2190[2J", "\u2190]0;PWNED", "A\u00a231mB", "\u00e9\u2665"}},
      {"C", {"<[2J", "<]0;PWNED", "Ac31mB", "ev"}},
  };
  for (const auto& locale : kLocales) {
    WriteBatchFile({"\x1b[2J", "\x1b]0;PWNED\x07",
                    "A\x9b"
                    "31mB",
                    "\x82\x03"});
    PtyProgram program(OnTerminal(locale.lang));
    ASSERT_TRUE(program.WaitForText("Do you wish to run")) << program.screen().Dump();
    const VtermScreen& screen = program.screen();
    EXPECT_EQ(screen.Row(1), "MORVANTIC") << locale.lang;  // nothing cleared the screen
    int rule = screen.RowOf(kRule);
    for (std::size_t at = 0; at < locale.rows.size(); ++at) {
      int row = rule + 1 + static_cast<int>(at);
      EXPECT_EQ(screen.Row(row), locale.rows[at]) << locale.lang << "\n" << screen.Dump();
      ExpectColours(screen, row, 1, 2, 14);
    }
    ExpectColours(screen, rule + 3, 6, 6, 14);  // the B after the 8-bit CSI is not red
    EXPECT_EQ(screen.Title(), "");
    EXPECT_EQ(screen.Bells(), 1);  // the BEL that ends the title change is code 7: a beep
    program.Type("y");
    EXPECT_EQ(program.WaitForExit(), 0) << locale.lang;
    ExpectTerminalGivenBack(program);
  }
}

TEST_F(TerminalDialogue, EveryWayOutGivesTheTerminalBack) {
  const struct {
    const char* way;
    std::function<void(PtyProgram&)> act;
    int status;
    const char* shown;
  } kWays[] = {
      {"Ctrl-\\", [](PtyProgram& p) { p.Type("\x1c"); }, 3, "*Break*"},
      {"SIGTERM", [](PtyProgram& p) { p.Signal(SIGTERM); }, 128 + SIGTERM, "*Break*"},
      {"SIGHUP", [](PtyProgram& p) { p.Signal(SIGHUP); }, 128 + SIGHUP, "*Break*"},
      {"Ctrl-C, then y",
       [](PtyProgram& p) {
         p.Type("\x03");  // the break key: read as code 3, echoed and rejected
         ASSERT_TRUE(p.WaitForText(kFirstRejectionRow)) << p.screen().Dump();
         EXPECT_EQ(p.screen().Row(p.screen().RowOf(kReviewQuestionRow)),
                   kReviewQuestionRow + " \u2665");
         p.Type("y");
       },
       0, ""},
      {"crash", [](PtyProgram& p) { p.Signal(SIGABRT); }, 128 + SIGABRT, ""},
  };
  for (const auto& way : kWays) {
    WriteBatchFile({"ECHO OFF"});
    PtyProgram program(OnTerminal());
    ASSERT_TRUE(program.WaitForText(kReviewQuestionRow)) << way.way;
    way.act(program);
    EXPECT_EQ(program.WaitForExit(), way.status) << way.way << "\n" << program.screen().Dump();
    if (*way.shown != '\0') {
      EXPECT_TRUE(program.screen().Shows(way.shown)) << way.way;
    }
    EXPECT_EQ(ReadFile("AE.BAT"), "ECHO OFF\r\n\x1a") << way.way;
    ExpectTerminalGivenBack(program);
  }
}

// Ctrl-\\ ends the program at once with the break end whatever the display: here the screen
// goes out as the plain transcript, with the keys from the terminal and then from a pipe.
TEST_F(TerminalDialogue, QuitEndsWithTheBreakEndBehindThePlainTranscriptToo) {
  // The keys from the terminal; then from a FIFO opened for reading and writing, which never
  // brings a key nor ends.
  const char* kCommands[] = {"exec \"$0\" >out.txt", "mkfifo keys && exec \"$0\" >out.txt 0<>keys"};
  for (const char* command : kCommands) {
    WriteBatchFile({"ECHO OFF"});
    // The transcript of the run before would show the question before this run took the
    // quit signal over.
    std::filesystem::remove(dir_.path() / "out.txt");
    PtyProgram::Options options = OnTerminal();
    options.executable = "/bin/sh";
    options.args = {"-c", command, testing_support::MorvanticPath()};
    PtyProgram program(options);
    ASSERT_TRUE(program.WaitUntil([&](const VtermScreen&) {
      return ReadFile("out.txt").find(kReviewQuestionRow) != std::string::npos;
    })) << command;
    program.Type("\x1c");  // the terminal sends SIGQUIT to its foreground processes
    EXPECT_EQ(program.WaitForExit(), 3) << command;
    EXPECT_TRUE(ReadFile("out.txt").ends_with("\n*Break*\n")) << ReadFile("out.txt");
    EXPECT_EQ(ReadFile("AE.BAT"), "ECHO OFF\r\n\x1a");
    EXPECT_TRUE(SameModes(program.Modes(), program.ModesAtStart())) << command;
  }
}

TEST_F(TerminalDialogue, AHangUpWhileAKeyIsAwaitedEndsWithTheBreakEnd) {
  WriteBatchFile({"ECHO OFF"});
  PtyProgram program(OnTerminal());
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow));
  program.HangUp();
  EXPECT_EQ(program.WaitForExit(), 128 + SIGHUP);
  EXPECT_EQ(ReadFile("AE.BAT"), "ECHO OFF\r\n\x1a");
}

TEST_F(TerminalDialogue, ResumeAndResizeRedrawTheScreen) {
  WriteBatchFile({"ECHO OFF"});
  PtyProgram program(OnTerminal());
  ASSERT_TRUE(program.WaitForText(kReviewQuestionRow));
  auto question_shown = [](const VtermScreen& screen) {
    return screen.Row(1) == "MORVANTIC" && screen.Shows(kReviewQuestionRow);
  };

  // Stopped and continued from outside, with the shell's output over the screen meanwhile.
  program.Signal(SIGSTOP);
  program.screen().Feed("\x1b[2J\x1b[H$ jobs\r\n");
  program.Signal(SIGCONT);
  EXPECT_TRUE(program.WaitUntil(question_shown)) << program.screen().Dump();

  // Ctrl-Z gives the terminal back and takes it again; here nothing stops the program, which
  // runs in a process group without a shell.
  program.screen().Feed("\x1b[2J");
  program.Type("\x1a");
  EXPECT_TRUE(program.WaitUntil(question_shown)) << program.screen().Dump();

  program.Resize(25, 100);
  program.screen().Feed("\x1b[2J");
  EXPECT_TRUE(program.WaitUntil(question_shown)) << program.screen().Dump();
  program.Resize(20, 30);  // smaller than the grid: the size it needs
  EXPECT_TRUE(program.WaitUntil([](const VtermScreen& screen) {
    return screen.Row(1) == "Window too small: needs 80x24";
  })) << program.screen().Dump();
  program.Resize(25, 80);
  EXPECT_TRUE(program.WaitUntil(question_shown)) << program.screen().Dump();

  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0);
  ExpectTerminalGivenBack(program);
}

// Suspended with Ctrl-Z under a shell's job control, continued in the background, then brought
// to the foreground: the program takes the terminal only once it is its own again, and the key
// typed then answers the question instead of being echoed on a cooked terminal.
TEST_F(TerminalDialogue, TakenAgainInTheForegroundHoweverItGotThere) {
  const struct {
    const char* what;
    std::function<void(PtyProgram&)> while_stopped;
  } kWays[] = {
      {"fg at once", [](PtyProgram&) {}},
      {"bg, then fg", [](PtyProgram& p) { p.Background(); }},
      {"a SIGCONT while stopped, then fg", [](PtyProgram& p) { p.Signal(SIGCONT); }},
  };
  const std::string kFirst = testing_support::RowOfQuestion(testing_support::kExampleQuestions[0]);
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.what);
    CopyExampleOptions();
    std::filesystem::remove(dir_.path() / "AE.BAT");
    PtyProgram::Options options = OnTerminal();
    options.as_a_job = true;
    PtyProgram program(options);
    ASSERT_TRUE(program.WaitForText(kFirst)) << program.screen().Dump();
    const termios program_modes = program.Modes();

    program.Type("\x1a");
    ASSERT_TRUE(program.WaitForStop());
    EXPECT_TRUE(SameModes(program.Modes(), program.ModesAtStart()));
    way.while_stopped(program);
    ASSERT_TRUE(program.WaitUntilIdle());  // what the continue asked of it is done
    program.screen().Feed("\x1b[2J");
    program.Foreground();

    EXPECT_TRUE(program.WaitUntil([&](const VtermScreen& screen) { return screen.Shows(kFirst); }))
        << program.screen().Dump();
    EXPECT_TRUE(SameModes(program.Modes(), program_modes));
    program.Type("n");
    EXPECT_TRUE(program.WaitForText(kFirst + " no")) << program.screen().Dump();
    program.Type("nn");
    EXPECT_EQ(program.WaitForExit(), 0);
    ExpectTerminalGivenBack(program);
  }
}

}  // namespace
