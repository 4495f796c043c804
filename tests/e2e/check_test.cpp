// `morvantic --check` on the real executable: options files in, the listing on standard output,
// the diagnostics on standard error and the exit status out; and its verdict set against real
// runs of the program on the same files with every question answered yes.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::SystemReason;

RunResult Check(const ScratchDir& dir, std::vector<std::string> args = {}) {
  RunOptions options;
  options.args = {"--check"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  return RunMorvantic(dir, options);
}

std::string Repeated(std::string_view text, int count) {
  std::string lines;
  for (int at = 0; at < count; ++at) lines += DosLines({text});
  return lines;
}

const std::string kExampleListing =
    "DIVURAZ.OPT: 3 options\noption 1: Do you want a standard prompt? \n  DIVURAZ.OPT:6: PROMPT "
    "$P$G\noption 2: Do you want a search path? \n  DIVURAZ.OPT:8: PATH C:\\UTIL\noption 3: Do you "
    "want the serial printer? \n  DIVURAZ.OPT:10: MODE COM1:1200,N,8,1\n  DIVURAZ.OPT:11: MODE "
    "LPT1:=COM1\n";

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(Check, ListsTheBundledExampleWithoutADiagnostic) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  RunResult run = Check(dir);
  EXPECT_EQ(run.transcript, kExampleListing);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});  // nothing written
}

TEST(Check, ListingAndDiagnosticsOfEachKindOfFile) {
  const std::string k255(260, 'x');
  const struct {
    const char* what;
    std::string file;
    std::string listing;
    std::string diagnostics;
    int status;
  } kCases[] = {
      // Errors: what the run's report would say, and where.
      {"empty", "", "",
       "DIVURAZ.OPT:1:1: error: the file ends before the number of options: the run ends with "
       "error 62 (Input past end) at step 2610\n",
       1},
      {"too few names, the end of a short record read as one more", DosLines({"3", "a"}),
       "DIVURAZ.OPT: 3 options\n",
       "DIVURAZ.OPT:3:1: warning: option 2's name is read from the end of the file, where only "
       "zero bytes are left (a file without a byte 26 that does not fill its last 128-byte record "
       "reads as zero bytes there): it is empty\nDIVURAZ.OPT:3:1: error: the file ends before "
       "option 3's name: the run ends with error 62 (Input past end) at step 2640\n",
       1},
      {"a missing group", DosLines({"2", "a", "b", "2", "X", "Y"}) + "\x1a",
       "DIVURAZ.OPT: 2 options\noption 1: Do you want a? \n  DIVURAZ.OPT:5: X\n  DIVURAZ.OPT:6: "
       "Y\noption 2: Do you want b? \n",
       "DIVURAZ.OPT:7:1: error: the file ends before option 2's command lines: the run ends with "
       "error 62 (Input past end) at step 2740\n",
       1},
      {"a short group", DosLines({"2", "a", "b", "1", "X", "3", "Y"}) + "\x1a",
       "DIVURAZ.OPT: 2 options\noption 1: Do you want a? \n  DIVURAZ.OPT:5: X\noption 2: Do you "
       "want b? \n",
       "DIVURAZ.OPT:8:1: error: the file ends before option 2's command line 2 (of 3): the run "
       "ends with error 62 (Input past end) at step 2740\n",
       1},
      {"a count out of range", DosLines({"1", "x", "99999"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n",
       "DIVURAZ.OPT:3:1: error: the number of option 1's command lines '99999' is outside -32768 "
       "to 32767: the run ends with error 6 (Overflow) at step 2740\n",
       1},
      {"51 options", DosLines({"51"}) + Repeated("o", 51), "DIVURAZ.OPT: 51 options\n",
       "DIVURAZ.OPT:1:1: error: there is no room for option 51's name: the number of options, 51, "
       "is more than 50: the run ends with error 9 (Subscript out of range) at step 2640\n",
       1},
      {"26 command lines", DosLines({"1", "mouse", "26"}) + Repeated("X", 26),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n",
       "DIVURAZ.OPT:3:1: error: there is no room for option 1's command line 26: the number of "
       "option 1's command lines, 26, is more than 25: the run ends with error 9 (Subscript out of "
       "range) at step 2740\n",
       1},
      // Warnings: the run reads on.
      {"no options", DosLines({"-2"}), "DIVURAZ.OPT: no options\n",
       "DIVURAZ.OPT:1:1: warning: the number of options is -2: no question is asked\n", 0},
      {"letters after a count", DosLines({"1options", "a", "0"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want a? \n  (no command lines)\n",
       "DIVURAZ.OPT:1:1: warning: the number of options '1options' is taken as 1\nDIVURAZ.OPT:3:1: "
       "warning: the number of option 1's command lines is 0: a yes adds no command lines\n",
       0},
      {"a fraction", DosLines({"1", "x", "1.6", "A", "B"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: A\n  DIVURAZ.OPT:5: B\n",
       "DIVURAZ.OPT:3:1: warning: the number of option 1's command lines '1.6' is taken as 2\n", 0},
      {"a count and a word on one line", DosLines({"1 mouse", "1", "MOUSE"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n  DIVURAZ.OPT:3: MOUSE\n",
       "DIVURAZ.OPT:1:1: warning: a blank ends the number of options, which is 1: the rest of the "
       "line, from column 3, is read as the next item\n",
       0},
      {"a blank line before a group", DosLines({"1", "mouse", "", "1", "MOUSE"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n  (no command lines)\n",
       "DIVURAZ.OPT:3:1: warning: the number of option 1's command lines is empty, which counts 0: "
       "a yes adds no command lines\nDIVURAZ.OPT:4:1: warning: text after the last option's "
       "command lines is never read\n",
       0},
      {"a name read as a count", DosLines({"1", "mouse", "a mouse", "MOUSE"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n  (no command lines)\n",
       "DIVURAZ.OPT:3:1: warning: the number of option 1's command lines 'a' is taken as 0: a yes "
       "adds no command lines\nDIVURAZ.OPT:3:1: warning: a blank ends the number of option 1's "
       "command lines, which is 0: the rest of the line, from column 3, is read as the next "
       "item\nDIVURAZ.OPT:3:3: warning: text after the last option's command lines is never read\n",
       0},
      {"empty name and command line", DosLines({"1", "", "1", ""}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want ? \n  DIVURAZ.OPT:4: \n",
       "DIVURAZ.OPT:2:1: warning: option 1's name is empty: the question is 'Do you want ? "
       "'\nDIVURAZ.OPT:4:1: warning: option 1's command line 1 is empty: a yes writes an empty "
       "line\n",
       0},
      {"a line feed alone in a CR LF file", DosLines({"1", "x", "1", "A\nB"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: AB\n",
       "DIVURAZ.OPT:4:2: warning: a line feed alone ends nothing: option 1's command line 1 goes "
       "on into line 5\n",
       0},
      {"a line end in quotes", DosLines({"1", "\"two", "lines\"", "0"}) + "\x1a",
       "DIVURAZ.OPT: 1 option\noption 1: Do you want two\u266a\u25d9lines? \n  (no command "
       "lines)\n",
       "DIVURAZ.OPT:2:5: warning: the quotes of option 1's name hold a line end: the item goes on "
       "to line 3\nDIVURAZ.OPT:4:1: warning: the number of option 1's command lines is 0: a yes "
       "adds no command lines\n",
       0},
      {"text after a closing quote", DosLines({"1", "\"a mouse\" driver", "0"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want a mouse? \n  (no command lines)\n",
       "DIVURAZ.OPT:2:1: warning: the closing quote ends option 1's name: the rest of the line, "
       "from column 11, is read as the next item\nDIVURAZ.OPT:2:11: warning: the number of option "
       "1's command lines 'driver' is taken as 0: a yes adds no command lines\nDIVURAZ.OPT:3:1: "
       "warning: text after the last option's command lines is never read\n",
       0},
      {"an item cut at 255", DosLines({"1", k255, "0"}) + "\x1a",
       "DIVURAZ.OPT: 1 option\noption 1: Do you want " + std::string(255, 'x') +
           "? \n  (no command lines)\n",
       "DIVURAZ.OPT:2:1: warning: the question of option 1 is 269 characters, longer than a screen "
       "row of 80\nDIVURAZ.OPT:2:1: warning: option 1's name is cut after 255 characters: the rest "
       "of the line, from column 256, is read as the next item\nDIVURAZ.OPT:2:256: warning: the "
       "number of option 1's command lines 'xxxxx' is taken as 0: a yes adds no command "
       "lines\nDIVURAZ.OPT:3:1: warning: text after the last option's command lines is never "
       "read\n",
       0},
      {"a byte 26 before the end", DosLines({"1", "x", "1", "A"}) + "\x1a" + DosLines({"B"}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: A\n",
       "DIVURAZ.OPT:5:1: warning: a byte 26 (Ctrl-Z) ends the text here: what follows it is never "
       "read\n",
       0},
      {"a long command line", DosLines({"1", "x", "1", std::string(130, 'E')}),
       "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: " +
           std::string(130, 'E') + "\n",
       "DIVURAZ.OPT:4:1: warning: option 1's command line 1 is 130 characters long, more than the "
       "127 of a DOS command line: DOS would cut it\n",
       0},
      // Control bytes reach the terminal as glyphs only.
      {"control bytes", DosLines({"1", "x\x1b[2J", "1", "ECHO \x07"}) + "\x1a",
       "DIVURAZ.OPT: 1 option\noption 1: Do you want x\u2190[2J? \n  DIVURAZ.OPT:4: ECHO \u2022\n",
       "", 0},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", c.file);
    RunResult run = Check(dir);
    EXPECT_EQ(run.transcript, c.listing) << c.what;
    EXPECT_EQ(run.errors, c.diagnostics) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
  }
}

TEST(Check, LfOnlyCopyOfTheExampleIsOneLineAndFailsAsTheRunDoes) {
  ScratchDir dir;
  dir.Write("UNIX.OPT", WithoutCarriageReturns(ExampleOptions()));
  RunResult run = Check(dir, {"UNIX.OPT"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(
      run.errors.substr(0, run.errors.find('\n') + 1),
      "UNIX.OPT:1:2: warning: the lines end in a line feed alone, which ends no line or item here, "
      "so the whole file reads as one line; convert it once with: sed -i 's/$/\\r/' UNIX.OPT\n");
  EXPECT_TRUE(
      run.errors.ends_with("UNIX.OPT:12:1: error: the file ends before option 2's command lines: "
                           "the run ends with error 62 (Input past end) at step 2740\n"))
      << run.errors;
  dir.Write("DIVURAZ.OPT", WithoutCarriageReturns(ExampleOptions()));
  RunResult real = RunMorvantic(dir, "yyy");
  EXPECT_NE(real.transcript.find("The error number was  62  which occured on line number 2740"),
            std::string::npos)
      << real.transcript;
}

TEST(Check, FileMissingOrUnreadableAndWrongCommandLines) {
  ScratchDir dir;
  RunResult missing = Check(dir);
  EXPECT_EQ(missing.transcript, "");
  EXPECT_EQ(missing.errors,
            "DIVURAZ.OPT: error: the file does not exist: the run ends with its fatal stop, "
            "\"Fatal Error. File DIVURAZ.OPT could not be found.\"\n");
  EXPECT_EQ(missing.exit_status, 1);
  std::filesystem::create_directory(dir.path() / "A.OPT");
  RunResult unreadable = Check(dir, {"A.OPT"});
  EXPECT_EQ(unreadable.errors, "A.OPT: error: the file cannot be read (" +
                                   SystemReason("Is a directory", "Access denied") +
                                   "): the run ends with error 64 (Bad file name) at step 2580\n");
  EXPECT_EQ(unreadable.exit_status, 1);
  RunResult two_files = Check(dir, {"A.OPT", "B.OPT"});
  EXPECT_EQ(two_files.exit_status, 2);
  EXPECT_EQ(two_files.transcript, "");
  RunOptions help;
  help.args = {"--help"};
  EXPECT_NE(RunMorvantic(dir, help).transcript.find("--check [FILE"), std::string::npos);
}

TEST(Check, RunThatTheFileFailedPointsToTheItemAfterTheReport) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", DosLines({"2", "a", "b", "2", "X", "Y"}) + "\x1a");
  RunResult run = RunMorvantic(dir, "yy");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.transcript.find("line number 2740") != std::string::npos) << run.transcript;
  EXPECT_EQ(run.errors,
            "morvantic: DIVURAZ.OPT:7:1: the file ends before option 2's command lines (run "
            "morvantic --check)\nmorvantic: no AE.BAT was written\n");
}

TEST(Check, OnATerminalThePointerComesAfterTheScreenIsGivenBack) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", "");
  testing_support::PtyProgram program(testing_support::MorvanticOnTerminal(dir));
  EXPECT_EQ(program.WaitForExit(), 1);
  const std::string kPointer =
      "morvantic: DIVURAZ.OPT:1:1: the file ends before the number of options (run morvantic "
      "--check)";
  // Behind every sequence that gives the terminal back, followed only by what the unfinished
  // AE.BAT left.
  EXPECT_TRUE(program.output().ends_with(kPointer + "\r\nmorvantic: no AE.BAT was written\r\n"))
      << program.screen().Dump();
}

// --- The check against the run, over generated files.

// Pieces an author might write, mistakes included, joined by one of the line-end styles.
class OptionsWriter {
 public:
  explicit OptionsWriter(unsigned seed) : random_(seed) {}

  std::string File() {
    const char* ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    end_ = ends[Pick(5)];
    mixed_ = Pick(6) == 0;
    std::string file;
    int options = Count(file);
    int names = options + Spread();
    for (int at = 0; at < names; ++at) file += Text();
    for (int at = 0; at < options + Spread(); ++at) {
      int lines = Count(file) + Spread();
      for (int line = 0; line < lines; ++line) file += Text();
    }
    const std::string tails[] = {"", "", "\x1a", std::string("\x1a") + "after\r\n",
                                 "left over\r\n"};
    file += tails[Pick(5)];
    if (Pick(5) == 0 && !file.empty()) {
      file.resize(static_cast<std::size_t>(Pick(static_cast<int>(file.size()))));
    }
    return file;
  }

 private:
  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  int Spread() { return Pick(8) == 0 ? Pick(3) - 1 : 0; }

  std::string End() { return mixed_ && Pick(4) == 0 ? "\n" : end_; }

  // Writes a count, mostly a small one; returns how many items the author meant to follow.
  int Count(std::string& file) {
    const struct {
      const char* text;
      int meant;
    } kOdd[] = {{"", 1},    {"0", 0},   {"-1", 1},    {"2.5", 2}, {"1 x", 1}, {"2x", 2},
                {"51", 51}, {"26", 26}, {"40000", 1}, {"a b", 1}, {",", 1},   {"&H2", 2}};
    if (Pick(6) == 0) {
      const auto& odd = kOdd[Pick(12)];
      file += odd.text + End();
      return odd.meant;
    }
    int meant = Pick(4);
    file += std::to_string(meant) + End();
    return meant;
  }

  std::string Text() {
    const std::string texts[] = {"PROMPT $P$G", "a mouse", "",      "  lead",  "\"A, B\"",
                                 "one,two",     "\"open",  "x\" y", "\t\"tab", "ECHO \x1b[1m"};
    return texts[Pick(10)] + End();
  }

  std::mt19937 random_;
  std::string end_;
  bool mixed_ = false;
};

struct Verdict {
  int code = 0;  // 0 when the run reads the whole questionnaire
  int step = 0;
};

std::optional<Verdict> FromCheck(const RunResult& check) {
  static const std::regex kError(
      R"(error: .*the run ends with error (\d+) \(.*\) at step (\d+)\n)");
  std::smatch match;
  if (!std::regex_search(check.errors, match, kError)) {
    if (check.exit_status != 0) return std::nullopt;
    return Verdict{};
  }
  return Verdict{std::stoi(match[1]), std::stoi(match[2])};
}

std::optional<Verdict> FromRun(const RunResult& run) {
  static const std::regex kReport(
      R"(The error number was +(\d+) +which occured on line number (\d+))");
  std::smatch match;
  if (!std::regex_search(run.transcript, match, kReport)) {
    if (run.exit_status != 0) return std::nullopt;
    return Verdict{};
  }
  return Verdict{std::stoi(match[1]), std::stoi(match[2])};
}

TEST(CheckAgainstRun, VerdictAgreesWithARunAnsweredYesThroughout) {
  constexpr unsigned kSeed = 20250611;
  constexpr int kFiles = 250;
  OptionsWriter writer(kSeed);
  int failures_seen = 0;
  for (int at = 0; at < kFiles; ++at) {
    std::string file = writer.File();
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", file);
    RunResult check = Check(dir);
    RunResult run = RunMorvantic(dir, std::string(64, 'y'));
    std::optional<Verdict> said = FromCheck(check);
    std::optional<Verdict> done = FromRun(run);
    ASSERT_TRUE(said && done) << "file " << at << "\n" << check.errors << run.transcript;
    EXPECT_EQ(check.exit_status, run.exit_status) << "file " << at << "\n" << check.errors;
    EXPECT_EQ(said->code, done->code) << "file " << at << "\n" << check.errors;
    EXPECT_EQ(said->step, done->step) << "file " << at << "\n" << check.errors;
    // The run's pointer names the check's place and words.
    if (said->code != 0) {
      ++failures_seen;
      std::smatch match;
      std::regex error_line(R"(([^\n]*): error: ([^\n]*): the run ends with)");
      ASSERT_TRUE(std::regex_search(check.errors, match, error_line)) << check.errors;
      EXPECT_EQ(run.errors, "morvantic: " + match[1].str() + ": " + match[2].str() +
                                " (run morvantic --check)\nmorvantic: no AE.BAT was written\n")
          << "file " << at;
    }
  }
  // The writer reaches both ends: files that read through and files that fail.
  EXPECT_GT(failures_seen, kFiles / 10);
  EXPECT_LT(failures_seen, kFiles * 9 / 10);
}

}  // namespace
