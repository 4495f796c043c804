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

#include "check/options_check.h"
#include "support/dos_text.h"
#include "support/fake_host_file.h"
#include "support/options_writer.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::Repeated;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::SystemReason;

// Puts `--check` first and the caller's arguments behind it, so a test names just what differs: a
// file, `--strict`, or nothing at all, in which case the diagnostics below speak of DIVURAZ.OPT.
// The result keeps standard output (`transcript`) apart from standard error (`errors`), and the
// tests rely on that split.
RunResult Check(const ScratchDir& dir, std::vector<std::string> args = {}) {
  RunOptions options;
  options.args = {"--check"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  return RunMorvantic(dir, options);
}

const std::string kExampleListing =
    "DIVURAZ.OPT: 3 options\noption 1: Do you want a standard prompt? \n  DIVURAZ.OPT:6: PROMPT "
    "$P$G\noption 2: Do you want a search path? \n  DIVURAZ.OPT:8: PATH C:\\UTIL\noption 3: Do you "
    "want the serial printer? \n  DIVURAZ.OPT:10: MODE COM1:1200,N,8,1\n  DIVURAZ.OPT:11: MODE "
    "LPT1:=COM1\n";

// Takes its text by value and strips each carriage return from the copy, which leaves a file whose
// lines end in a line feed alone. The caller's string stays as it was.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The base case for the whole suite: a well-formed file gives its full listing, an empty standard
// error and status 0. Where this one fails too, the failures in the tables below probably share
// its cause.
TEST(Check, ListsTheBundledExampleWithoutADiagnostic) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  RunResult run = Check(dir);
  EXPECT_EQ(run.transcript, kExampleListing);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});  // nothing written
}

// Each kind of file: its listing, its diagnostics and the exit status.
const std::string k255(260, 'x');
// A line of 255 x's and more is shown 160 columns wide, around its place.
const std::string kShownX = std::string(160, 'x');
// One caret and 159 tildes make 160 columns, the width of `kShownX`, so the marks end under the
// last x shown. The note on the cut-off rest uses the same width from the other side: three dots
// and 155 x's come before the last five, hence its 158 blanks before the caret. These strings must
// stay above the table, as objects of one source file are initialised in the order they are
// defined.
const std::string kMarksX = "^" + std::string(159, '~');
// A file with no byte 26 at its end gets one more, empty item from the zero bytes that fill its
// last record. So `{"3", "a"}` still finds a name for option 2, an empty one, and fails at option
// 3. Cases that must fail at the exact end add `"\x1a"`, and so do others that want no filler
// item. That byte is a literal of its own: written as `"\x1aB"`, the B would be taken as another
// hexadecimal digit.
const struct {
  const char* what;
  std::string file;
  std::string listing;
  std::string diagnostics;
  int status;
} kKindsOfFile[] = {
    // Errors: what the run's report would say, and where.
    {"empty", "", "",
     "DIVURAZ.OPT:1:1: error: the file ends before the number of options: the run ends with "
     "error 62 (Input past end) at step 2610\n"
     "\n"
     "^\n"
     "1 error\n",
     1},
    {"too few names, the end of a short record read as one more", DosLines({"3", "a"}),
     "DIVURAZ.OPT: 3 options\n",
     "DIVURAZ.OPT:3:1: warning: the file ends before option 2's name: the zero bytes that fill "
     "the rest of its last 128-byte record read as one more, empty item, so option 2's name is "
     "empty and the run goes on (a file that fills its last record, or ends with a byte 26, ends "
     "here with error 62)\n"
     "\n"
     "^\n"
     "DIVURAZ.OPT:3:1: error: the file ends before option 3's name: the run ends with error 62 "
     "(Input past end) at step 2640\n"
     "\n"
     "^\n"
     "1 error and 1 warning\n",
     1},
    {"a missing group", DosLines({"2", "a", "b", "2", "X", "Y"}) + "\x1a",
     "DIVURAZ.OPT: 2 options\noption 1: Do you want a? \n  DIVURAZ.OPT:5: X\n  DIVURAZ.OPT:6: "
     "Y\noption 2: Do you want b? \n",
     "DIVURAZ.OPT:7:1: error: the file ends before option 2's command lines: the run ends with "
     "error 62 (Input past end) at step 2740\n"
     "\u2192\n"
     "^\n"
     "1 error\n",
     1},
    {"a short group", DosLines({"2", "a", "b", "1", "X", "3", "Y"}) + "\x1a",
     "DIVURAZ.OPT: 2 options\noption 1: Do you want a? \n  DIVURAZ.OPT:5: X\noption 2: Do you "
     "want b? \n",
     "DIVURAZ.OPT:6:1: error: option 2 announces 3 command lines, but only 1 comes before the "
     "end of the file: the run ends with error 62 (Input past end) at step 2740; make the "
     "number 1\n"
     "3\n"
     "^\n"
     "1\n"
     "DIVURAZ.OPT:8:1: note: the run ends here: the file ends before option 2's command line 2 "
     "(of 3)\n"
     "\u2192\n"
     "^\n"
     "DIVURAZ.OPT:7:1: note: or add the 2 missing command lines after line 7\n"
     "Y\n"
     "^\n"
     "1 error\n",
     1},
    {"a count out of range", DosLines({"1", "x", "99999"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n",
     "DIVURAZ.OPT:3:1: error: the number of option 1's command lines '99999' is outside -32768 "
     "to 32767: the run ends with error 6 (Overflow) at step 2740\n"
     "99999\n"
     "^~~~~\n"
     "1 error\n",
     1},
    {"51 options", DosLines({"51"}) + Repeated("o", 51), "DIVURAZ.OPT: 51 options\n",
     "DIVURAZ.OPT:1:1: error: there is no room for option 51's name: the number of options, 51, "
     "is more than 50: the run ends with error 9 (Subscript out of range) at step 2640\n"
     "51\n"
     "^~\n"
     "1 error\n",
     1},
    {"26 command lines", DosLines({"1", "mouse", "26"}) + Repeated("X", 26),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n",
     "DIVURAZ.OPT:3:1: error: there is no room for option 1's command line 26: the number of "
     "option 1's command lines, 26, is more than 25: the run ends with error 9 (Subscript out of "
     "range) at step 2740\n"
     "26\n"
     "^~\n"
     "1 error\n",
     1},
    // Warnings: the run reads on.
    {"no options", DosLines({"-2"}), "DIVURAZ.OPT: no options\n",
     "DIVURAZ.OPT:1:1: warning: the number of options is -2: no question is asked\n"
     "-2\n"
     "^~\n"
     "1 warning\n",
     0},
    {"letters after a count", DosLines({"1options", "a", "0"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want a? \n  (no command lines)\n",
     "DIVURAZ.OPT:1:1: warning: the number of options '1options' is taken as 1\n"
     "1options\n"
     "^~~~~~~~\n"
     "DIVURAZ.OPT:3:1: warning: the number of option 1's command lines is 0: a yes adds no "
     "command lines\n"
     "0\n"
     "^\n"
     "2 warnings\n",
     0},
    {"a fraction", DosLines({"1", "x", "1.6", "A", "B"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: A\n  DIVURAZ.OPT:5: B\n",
     "DIVURAZ.OPT:3:1: warning: the number of option 1's command lines '1.6' is taken as 2\n"
     "1.6\n"
     "^~~\n"
     "1 warning\n",
     0},
    {"a count and a word on one line", DosLines({"1 mouse", "1", "MOUSE"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n  DIVURAZ.OPT:3: MOUSE\n",
     "DIVURAZ.OPT:1:1: warning: a blank ends the number of options, which is 1: the rest of the "
     "line, from column 3, is read as the next item\n"
     "1 mouse\n"
     "^\n"
     "1 warning\n",
     0},
    {"a blank line before a group", DosLines({"1", "mouse", "", "1", "MOUSE"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n  (no command lines)\n",
     "DIVURAZ.OPT:3:1: warning: line 3 is blank, and a blank line is an item: here it is read as "
     "the number of option 1's command lines: remove it, as blank lines never separate groups\n"
     "\n"
     "^\n"
     "DIVURAZ.OPT:3:1: note: 2 more follow from this, the first here: the number of option 1's "
     "command lines is empty, which counts 0: a yes adds no command lines\n"
     "\n"
     "^\n"
     "1 warning\n",
     0},
    {"a command line where its count belongs", DosLines({"1", "mouse", "a mouse", "MOUSE"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want mouse? \n  (no command lines)\n",
     "DIVURAZ.OPT:3:1: warning: the number of option 1's command lines is missing: its first "
     "command line, 'a mouse', stands in its place and is taken as 0: add a line holding 2 "
     "before line 3\n"
     "a mouse\n"
     "^~~~~~~\n"
     "DIVURAZ.OPT:3:1: note: 3 more follow from this, the first here: the number of option 1's "
     "command lines 'a' is taken as 0: a yes adds no command lines\n"
     "a mouse\n"
     "^\n"
     "1 warning\n",
     0},
    {"empty name and command line", DosLines({"1", "", "1", ""}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want ? \n  DIVURAZ.OPT:4: \n",
     "DIVURAZ.OPT:2:1: warning: option 1's name is empty: the question is 'Do you want ? '\n"
     "\n"
     "^\n"
     "DIVURAZ.OPT:4:1: warning: option 1's command line 1 is empty: a yes writes an empty line\n"
     "\n"
     "^\n"
     "2 warnings\n",
     0},
    {"a line feed alone in a CR LF file", DosLines({"1", "x", "1", "A\nB"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: AB\n",
     "DIVURAZ.OPT:4:2: warning: a line feed alone ends nothing: option 1's command line 1 goes "
     "on into line 5\n"
     "A\n"
     " ^\n"
     "1 warning\n",
     0},
    {"a line end in quotes", DosLines({"1", "\"two", "lines\"", "0"}) + "\x1a",
     "DIVURAZ.OPT: 1 option\noption 1: Do you want two\u266a\u25d9lines? \n  (no command "
     "lines)\n",
     "DIVURAZ.OPT:2:5: warning: the quotes of option 1's name hold a line end: the item goes on "
     "to line 3\n"
     "\"two\n"
     "    ^\n"
     "DIVURAZ.OPT:4:1: warning: the number of option 1's command lines is 0: a yes adds no "
     "command lines\n"
     "0\n"
     "^\n"
     "2 warnings\n",
     0},
    {"text after a closing quote", DosLines({"1", "\"a mouse\" driver", "0"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want a mouse? \n  (no command lines)\n",
     "DIVURAZ.OPT:2:1: warning: the closing quote of this name ends it, and what follows on its "
     "line is read as the next item: put the quote at the end of the line\n"
     "\"a mouse\" driver\n"
     "^~~~~~~~~~~~~~~~\n"
     "\"a mouse driver\"\n"
     "DIVURAZ.OPT:2:11: note: 2 more follow from this, the first here: the number of option 1's "
     "command lines 'driver' is taken as 0: a yes adds no command lines\n"
     "\"a mouse\" driver\n"
     "          ^~~~~~\n"
     "1 warning\n",
     0},
    {"an item cut at 255", DosLines({"1", k255, "0"}) + "\x1a",
     "DIVURAZ.OPT: 1 option\noption 1: Do you want " + std::string(255, 'x') +
         "? \n  (no command lines)\n",
     "DIVURAZ.OPT:2:1: warning: option 1's name is 260 characters long, more than the 255 an "
     "item holds: the reader cuts it there, and the rest of the line, from column 256, is read "
     "as the next item: shorten it to 254 characters or fewer (one of 255 leaves its line end "
     "to be read as one more item)\n" +
         kShownX + "...\n" + kMarksX +
         "\nDIVURAZ.OPT:2:256: note: 2 more follow from this, the first here: the number of "
         "option 1's command lines 'xxxxx' is taken as 0: a yes adds no command lines\n..." +
         kShownX + "\n" + std::string(158, ' ') +
         "^~~~~\n"
         "DIVURAZ.OPT:2:1: warning: the question of option 1 is 269 characters: with its answer "
         "behind it (\"Yes\") it is longer than a screen row of 80, so the answer wraps\n" +
         kShownX + "...\n" + kMarksX + "\n2 warnings\n",
     0},
    {"a byte 26 before the end", DosLines({"1", "x", "1", "A"}) + "\x1a" + DosLines({"B"}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: A\n",
     "DIVURAZ.OPT:5:1: warning: a byte 26 (Ctrl-Z) ends the text here: what follows it is never "
     "read\n"
     "\u2192B\n"
     "^\n"
     "1 warning\n",
     0},
    {"a long command line", DosLines({"1", "x", "1", std::string(130, 'E')}),
     "DIVURAZ.OPT: 1 option\noption 1: Do you want x? \n  DIVURAZ.OPT:4: " + std::string(130, 'E') +
         "\n",
     "DIVURAZ.OPT:4:1: warning: option 1's command line 1 is 130 characters long, more than the "
     "127 of a DOS command line: DOS would cut it\n" +
         std::string(130, 'E') + "\n^" + std::string(129, '~') + "\n1 warning\n",
     0},
    // Control bytes reach the terminal as glyphs only.
    {"control bytes", DosLines({"1", "x\x1b[2J", "1", "ECHO \x07"}) + "\x1a",
     "DIVURAZ.OPT: 1 option\noption 1: Do you want x\u2190[2J? \n  DIVURAZ.OPT:4: ECHO \u2022\n",
     "", 0},
};

// Compares both streams and the status in full, so a changed word, column or count in any message
// shows here. `EXPECT` rather than `ASSERT` lets the loop go on to the remaining kinds after a
// mismatch, and `c.what` tells which row it was.
TEST(Check, ListingAndDiagnosticsOfEachKindOfFile) {
  for (const auto& c : kKindsOfFile) {
    // A new directory for each row, so that no file of an earlier row can be read by a later one.
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", c.file);
    RunResult run = Check(dir);
    EXPECT_EQ(run.transcript, c.listing) << c.what;
    // The diagnostics are compared whole, closing count included. Notes are left out of that
    // count: the blank line case prints one warning and one note, and ends with "1 warning".
    EXPECT_EQ(run.errors, c.diagnostics) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
  }
}

// One mistake that moves every item after it into another role is named once, with what to
// change; what follows from it is one note, and where the run ends another.
const struct {
  // Names the row when an expectation fails. To see how one mistake spreads, take the first row: 3
  // is announced, so the names are 'a', 'b' and '1'. Then 'X' is read as option 1's count and
  // gives 0, '1' gives option 2 the line 'Y', and option 3's count comes from the empty filler
  // item. The second row has a byte 26 there instead, so the same mistake ends in error 62.
  const char* what;
  std::string file;
  std::string diagnostics;
  int status;
} kCascades[] = {
    {"a number of options one too high, in a short file",
     DosLines({"3", "a", "b", "1", "X", "1", "Y"}),
     "DIVURAZ.OPT:1:1: warning: 3 options are announced, but only 2 names come before the first "
     "count of command lines: make the number 2\n"
     "3\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:4:1: note: 3 more follow from this, the first here: option 3's name is '1', "
     "which looks like a number of command lines\n"
     "1\n"
     "^\n"
     "1 warning\n",
     0},
    {"a number of options one too high, with a byte 26: the run fails",
     DosLines({"3", "a", "b", "1", "X", "1", "Y"}) + "\x1a",
     "DIVURAZ.OPT:1:1: error: 3 options are announced, but only 2 names come before the first "
     "count of command lines: the run ends with error 62 (Input past end) at step 2740; make the "
     "number 2\n"
     "3\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:8:1: note: the run ends here: the file ends before option 3's command lines\n"
     "\u2192\n"
     "^\n"
     "DIVURAZ.OPT:4:1: note: 2 more follow from this, the first here: option 3's name is '1', "
     "which looks like a number of command lines\n"
     "1\n"
     "^\n"
     "1 error\n",
     1},
    {"a number of options one too low",
     DosLines({"2", "a", "b", "c", "1", "X", "1", "Y", "1", "Z"}),
     "DIVURAZ.OPT:1:1: warning: 2 options are announced, but 3 names come before the first count "
     "of command lines: make the number 3\n"
     "2\n"
     "^\n"
     "3\n"
     "DIVURAZ.OPT:4:1: note: 2 more follow from this, the first here: the number of option 1's "
     "command lines 'c' is taken as 0: a yes adds no command lines\n"
     "c\n"
     "^\n"
     "1 warning\n",
     0},
    {"a missing number of command lines",
     DosLines({"2", "a", "b", "PROMPT $P$G", "1", "PATH C:\\UTIL"}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: the number of option 1's command lines is missing: its first "
     "command line, 'PROMPT $P$G', stands in its place and is taken as 0: add a line holding 1 "
     "before line 4\n"
     "PROMPT $P$G\n"
     "^~~~~~~~~~~\n"
     "DIVURAZ.OPT:4:1: note: 4 more follow from this, the first here: the number of option 1's "
     "command lines 'PROMPT' is taken as 0: a yes adds no command lines\n"
     "PROMPT $P$G\n"
     "^~~~~~\n"
     "1 warning\n",
     0},
    {"blank lines between groups", DosLines({"2", "a", "b", "", "1", "A", "", "1", "B"}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: line 4 is blank, and a blank line is an item: here it is read as "
     "the number of option 1's command lines: remove the blank lines 4 and 7, as blank lines "
     "never separate groups\n"
     "\n"
     "^\n"
     "DIVURAZ.OPT:4:1: note: 2 more follow from this, the first here: the number of option 1's "
     "command lines is empty, which counts 0: a yes adds no command lines\n"
     "\n"
     "^\n"
     "1 warning\n",
     0},
    {"a number of command lines one too high",
     DosLines({"2", "a", "b", "2", "A", "1", "B"}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: option 1 announces 2 command lines, but only 1 comes before the "
     "next count of command lines: make the number 1\n"
     "2\n"
     "^\n"
     "1\n"
     "DIVURAZ.OPT:5:1: note: or add the missing command line after line 5\n"
     "A\n"
     "^\n"
     "DIVURAZ.OPT:6:1: note: 2 more follow from this, the first here: option 1's command line 2 "
     "is '1', which looks like a number of command lines\n"
     "1\n"
     "^\n"
     "1 warning\n",
     0},
    {"a number of command lines one too low",
     DosLines({"2", "a", "b", "1", "A", "B", "1", "C"}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: option 1 announces 1 command line, but 2 come before the next "
     "count of command lines: make the number 2\n"
     "1\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:6:1: note: 2 more follow from this, the first here: the number of option 2's "
     "command lines 'B' is taken as 0: a yes adds no command lines\n"
     "B\n"
     "^\n"
     "1 warning\n",
     0},
    {"an unquoted comma", DosLines({"1", "x", "1", "MODE COM1:1200,N,8,1"}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: the comma at 4:15 ends this command line, and what follows is "
     "read as the next item: put the line in quotes\n"
     "MODE COM1:1200,N,8,1\n"
     "^~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE COM1:1200,N,8,1\"\n"
     "DIVURAZ.OPT:4:16: note: 1 more follows from this, here: text after the last option's "
     "command lines is never read\n"
     "MODE COM1:1200,N,8,1\n"
     "               ^\n"
     "1 warning\n",
     0},
    {"a tab before a quote",
     DosLines({"2", "x", "y", "1", "\t\"MODE COM1:1200,N\"", "1", "B"}) + "\x1a",
     "DIVURAZ.OPT:5:1: warning: the tab before the quote at 5:2 keeps the quote from opening a "
     "quoted item (only blanks may come before it), so the comma at 5:17 ends this command line, "
     "and what follows is read as the next item: remove the tab\n"
     "        \"MODE COM1:1200,N\"\n"
     "^~~~~~~~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE COM1:1200,N\"\n"
     "DIVURAZ.OPT:5:18: note: 2 more follow from this, the first here: the number of option 2's "
     "command lines 'N\"' is taken as 0: a yes adds no command lines\n"
     "        \"MODE COM1:1200,N\"\n"
     "                        ^~\n"
     "1 warning\n",
     0},
    {"a character before a quote", DosLines({"1", "x", "1", "ECHO \"A, B\""}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: the quote at 4:6 opens no quoted item, as it does not begin the "
     "item, so the comma at 4:8 ends this command line, and what follows is read as the next "
     "item: no item can hold both a double quote and a comma: write the line without one of "
     "them\n"
     "ECHO \"A, B\"\n"
     "^~~~~~~\n"
     "DIVURAZ.OPT:4:10: warning: text after the last option's command lines is never read\n"
     "ECHO \"A, B\"\n"
     "         ^~\n"
     "2 warnings\n",
     0},
    {"curly quotes around a comma", DosLines({"1", "x", "1", "\u201cA, B\u201d"}) + "\x1a",
     "DIVURAZ.OPT:4:1: warning: the curly quote at 4:1 is no quote to the reader, so the comma "
     "at 4:5 ends this command line, and what follows is read as the next item: type straight "
     "double quotes (\") instead\n"
     "\u0393\u00c7\u00a3A, B\u0393\u00c7\u00a5\n"
     "^~~~~~~~~~\n"
     "\"A, B\"\n"
     "DIVURAZ.OPT:4:7: note: 1 more follows from this, here: text after the last option's "
     "command lines is never read\n"
     "\u0393\u00c7\u00a3A, B\u0393\u00c7\u00a5\n"
     "      ^~~~\n"
     "1 warning\n",
     0},
};

// Each file of `cases` checked: its diagnostics and its exit status as the table has them.
template <typename Cases>
void ExpectDiagnostics(const Cases& cases) {
  // A template because each table has an unnamed struct type of its own. A table passed here needs
  // the members `what`, `file`, `diagnostics` and `status`. The listing on standard output is not
  // compared, so a change to it alone goes unnoticed by these tables.
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", c.file);
    RunResult run = Check(dir);
    // An exact match is what proves that a cause is named once: a second warning about the same
    // mistake, or a note more, would change the text and the closing count.
    EXPECT_EQ(run.errors, c.diagnostics) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
  }
}

// The rows pin three things together: the place of the cause rather than of its first symptom, the
// one note that sums up what follows, and the status, which is 1 just where the run would fail.
TEST(Check, NamesTheCauseOfACascadeOnce) { ExpectDiagnostics(kCascades); }

// `text` as UTF-16, low byte first, as Windows saves it.
std::string Utf16LittleEndian(std::u16string_view text) {
  // Will hold two bytes for each unit, zero bytes among them. That is fine in a `std::string`,
  // which keeps its own length, but a C string made from it would end at the first zero.
  std::string bytes;
  // Works on UTF-16 units, not characters, so a surrogate pair would pass through as its two units
  // in order. The view made from a literal stops before the closing zero, which therefore adds no
  // bytes to the file.
  for (char16_t unit : text) {
    // The low byte goes first. The mark U+FEFF becomes the bytes FF FE, and '1' becomes 31 00.
    // Swapping these two lines would give the big-endian form, whose mark is FE FF, and the glyphs
    // in the table would no longer fit.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// What a file is saved as, named, with how to save it instead.
const struct {
  const char* what;
  std::string file;
  std::string diagnostics;
} kEncodings[] = {
    {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + DosLines({"1", "x", "1", "X"}) + "\x1a",
     "DIVURAZ.OPT:1:1: warning: the file begins with a UTF-8 byte-order mark, which the reader "
     "takes as text of the first item ('\u2229\u2557\u2510'): save the file without it (as code "
     "page 437 text, or as UTF-8 without a byte-order mark), or remove it once with: sed -i "
     "'1s/^\\xEF\\xBB\\xBF//' DIVURAZ.OPT\n"
     "\u2229\u2557\u25101\n"
     "^~~\n"
     "1\n"
     "DIVURAZ.OPT:1:1: note: 2 more follow from this, the first here: the number of options "
     "'\u2229\u2557\u25101' is taken as 0: no question is asked\n"
     "\u2229\u2557\u25101\n"
     "^~~~\n"
     "1 warning\n"},
    {"UTF-16", Utf16LittleEndian(u"\ufeff1\r\nx\r\n1\r\nX\r\n\x1a"),
     "DIVURAZ.OPT:1:1: warning: the file is UTF-16 text, two bytes to a character: the reader "
     "takes it byte by byte, drops the zero bytes and reads the rest as code page 437, its "
     "byte-order mark as '\u00a0\u25a0' in the first item: save the file as code page 437 text, "
     "or convert it once with: iconv -f UTF-16 -t CP437 DIVURAZ.OPT > DIVURAZ.OPT.437 && mv "
     "DIVURAZ.OPT.437 DIVURAZ.OPT\n"
     "\u00a0\u25a01\n"
     "^~\n"
     "DIVURAZ.OPT:1:1: note: 2 more follow from this, the first here: the number of options "
     "'\u00a0\u25a01' is taken as 0: no question is asked\n"
     "\u00a0\u25a01\n"
     "^~~\n"
     "1 warning\n"},
    {"UTF-8 letters",
     DosLines({"2", "M\u00fcll", "Geb\u00e4ude", "1", "ECHO \u00df", "0"}) + "\x1a",
     "DIVURAZ.OPT:2:2: warning: option 1's name and 2 more items hold UTF-8 letters (\u00fc "
     "\u00e4 \u00df), which the screen shows as the code page 437 glyphs of their bytes "
     "(\u251c\u255d \u251c\u00f1 \u251c\u0192): save the file as code page 437 text, or convert "
     "it once with: iconv -f UTF-8 -t CP437 DIVURAZ.OPT > DIVURAZ.OPT.437 && mv DIVURAZ.OPT.437 "
     "DIVURAZ.OPT\n"
     "M\u251c\u255dll\n"
     " ^~\n"
     "DIVURAZ.OPT:6:1: warning: the number of option 2's command lines is 0: a yes adds no "
     "command lines\n"
     "0\n"
     "^\n"
     "2 warnings\n"},
    {"curly quotes", DosLines({"1", "x", "1", "ECHO \u201cHallo\u201d"}) + "\x1a",
     "DIVURAZ.OPT:4:6: warning: option 1's command line 1 holds curly quotes (\u201c \u201d), as "
     "pasted from a web page or a word processor: to the reader they are text, shown as "
     "\u0393\u00c7\u00a3 \u0393\u00c7\u00a5, not quotes: type straight double quotes (\") "
     "instead\n"
     "ECHO \u0393\u00c7\u00a3Hallo\u0393\u00c7\u00a5\n"
     "     ^~~~~~~~~~~\n"
     "ECHO \"Hallo\"\n"
     "1 warning\n"},
};

// Has its own loop because `ExpectDiagnostics` reads a `status`, which the rows of `kEncodings` do
// not have.
TEST(Check, NamesEncodingsAndCharactersTheReaderTakesOtherwise) {
  for (const auto& c : kEncodings) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", c.file);
    RunResult run = Check(dir);
    EXPECT_EQ(run.errors, c.diagnostics) << c.what;
    // Even where the mark turns the number of options into 0, the run reads on without an error,
    // so the status is 0 for each row here. A row whose file makes the run fail belongs in one of
    // the tables with a status.
    EXPECT_EQ(run.exit_status, 0) << c.what;
  }
}

// The ordinary mistakes, each named where it is, as the edit that mends it, whatever it
// makes of the items after it; a mistake after it is named too.
const std::string kLongName = "the serial printer" + [] {
  // The first part has 18 characters and each of the 18 additions has 16, so the name is 18 + 288
  // = 306 characters, the number the diagnostic quotes. Changing the words or the loop means
  // changing that number too. The reader cuts the name at 255, and the question then has 12 + 255
  // + 2 = 269 characters.
  std::string more;
  for (int at = 0; at < 18; ++at) more += " and the printer";
  return more;
}();
// The long name's line as the diagnostics show it, 160 columns wide, and its marks.
const std::string kLongNameShown =
    kLongName.substr(0, 160) + "...\n^" + std::string(159, '~') + "\n";
const struct {
  const char* what;
  std::string file;
  std::string diagnostics;
  int status;
} kMistakes[] = {
    {"a comma in a command line of an option not the last",
     DosLines({"3", "the serial printer", "a standard prompt", "a search path", "2",
               "MODE COM1:1200,N,8,1", "MODE LPT1:=COM1", "1", "PROMPT $P$G", "1",
               "PATH C:\\UTIL"}) +
         "\x1a",
     "DIVURAZ.OPT:6:1: error: the comma at 6:15 ends this command line, and what follows is read "
     "as the next item: the run ends with error 62 (Input past end) at step 2740; put the line in "
     "quotes\n"
     "MODE COM1:1200,N,8,1\n"
     "^~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE COM1:1200,N,8,1\"\n"
     "DIVURAZ.OPT:12:1: note: the run ends here: the file ends before option 2's command line 7 "
     "(of 8)\n"
     "\u2192\n"
     "^\n"
     "DIVURAZ.OPT:8:1: note: 2 more follow from this, the first here: option 2's command line 3 is "
     "'1', which looks like a number of command lines\n"
     "1\n"
     "^\n"
     "1 error\n",
     1},
    {"a tab before the quote, in an option not the last",
     DosLines({"2", "the serial printer", "a standard prompt", "1", "\t\"MODE COM1:1200,N,8,1\"",
               "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:5:1: warning: the tab before the quote at 5:2 keeps the quote from opening a "
     "quoted item (only blanks may come before it), so the comma at 5:17 ends this command line, "
     "and what follows is read as the next item: remove the tab\n"
     "        \"MODE COM1:1200,N,8,1\"\n"
     "^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE COM1:1200,N,8,1\"\n"
     "DIVURAZ.OPT:5:18: note: 2 more follow from this, the first here: the number of option 2's "
     "command lines 'N' is taken as 0: a yes adds no command lines\n"
     "        \"MODE COM1:1200,N,8,1\"\n"
     "                        ^\n"
     "1 warning\n",
     0},
    {"curly quotes, in an option not the last",
     DosLines({"2", "the serial printer", "a standard prompt", "1",
               "\u201cMODE COM1:1200,N,8,1\u201d", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:5:1: warning: the curly quote at 5:1 is no quote to the reader, so the comma at "
     "5:18 ends this command line, and what follows is read as the next item: type straight double "
     "quotes (\") instead\n"
     "\u0393\u00c7\u00a3MODE COM1:1200,N,8,1\u0393\u00c7\u00a5\n"
     "^~~~~~~~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE COM1:1200,N,8,1\"\n"
     "DIVURAZ.OPT:5:19: note: 2 more follow from this, the first here: the number of option 2's "
     "command lines 'N' is taken as 0: a yes adds no command lines\n"
     "\u0393\u00c7\u00a3MODE COM1:1200,N,8,1\u0393\u00c7\u00a5\n"
     "                  ^\n"
     "1 warning\n",
     0},
    {"a count of command lines one too high",
     DosLines({"2", "the serial printer", "a standard prompt", "3", "\"MODE COM1:1200,N,8,1\"",
               "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:4:1: warning: option 1 announces 3 command lines, but only 2 come before the "
     "next count of command lines: make the number 2\n"
     "3\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:6:1: note: or add the missing command line after line 6\n"
     "MODE LPT1:=COM1\n"
     "^~~~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:7:1: note: 4 more follow from this, the first here: option 1's command line 3 is "
     "'1', which looks like a number of command lines\n"
     "1\n"
     "^\n"
     "1 warning\n",
     0},
    {"a count of command lines one too low",
     DosLines({"2", "the serial printer", "a standard prompt", "1", "\"MODE COM1:1200,N,8,1\"",
               "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:4:1: warning: option 1 announces 1 command line, but 2 come before the next "
     "count of command lines: make the number 2\n"
     "1\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:6:1: note: 3 more follow from this, the first here: the number of option 2's "
     "command lines 'MODE' is taken as 0: a yes adds no command lines\n"
     "MODE LPT1:=COM1\n"
     "^~~~\n"
     "1 warning\n",
     0},
    {"the last count of command lines one too low",
     DosLines({"2", "the serial printer", "a standard prompt", "1", "MODE LPT1:=COM1", "1",
               "PROMPT $P$G", "PATH C:\\UTIL"}) +
         "\x1a",
     "DIVURAZ.OPT:6:1: warning: option 2 announces 1 command line, but 2 come before the end of "
     "the file: make the number 2\n"
     "1\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:8:1: note: 1 more follows from this, here: text after the last option's command "
     "lines is never read\n"
     "PATH C:\\UTIL\n"
     "^~~~~~~~~~~~\n"
     "1 warning\n",
     0},
    {"the number of options one too high",
     DosLines({"3", "the serial printer", "a standard prompt", "1", "MODE LPT1:=COM1", "1",
               "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:1:1: warning: 3 options are announced, but only 2 names come before the first "
     "count of command lines: make the number 2\n"
     "3\n"
     "^\n"
     "2\n"
     "DIVURAZ.OPT:4:1: note: 4 more follow from this, the first here: option 3's name is '1', "
     "which looks like a number of command lines\n"
     "1\n"
     "^\n"
     "1 warning\n",
     0},
    {"a comment first, after ;",
     DosLines({"; options for my PC", "2", "the serial printer", "a standard prompt", "1",
               "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:1:1: warning: the options file has no comments: this line is read as the number "
     "of options: remove this line\n"
     "; options for my PC\n"
     "^~~~~~~~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:1:1: note: 3 more follow from this, the first here: the number of options ';' is "
     "taken as 0: no question is asked\n"
     "; options for my PC\n"
     "^\n"
     "1 warning\n",
     0},
    {"a comment first, after REM",
     DosLines({"REM options for my PC", "2", "the serial printer", "a standard prompt", "1",
               "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:1:1: warning: the options file has no comments: this line is read as the number "
     "of options: remove this line\n"
     "REM options for my PC\n"
     "^~~~~~~~~~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:1:1: note: 3 more follow from this, the first here: the number of options 'REM' "
     "is taken as 0: no question is asked\n"
     "REM options for my PC\n"
     "^~~\n"
     "1 warning\n",
     0},
    {"a comment first, after #",
     DosLines({"# options for my PC", "2", "the serial printer", "a standard prompt", "1",
               "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:1:1: warning: the options file has no comments: this line is read as the number "
     "of options: remove this line\n"
     "# options for my PC\n"
     "^~~~~~~~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:1:1: note: 3 more follow from this, the first here: the number of options '#' is "
     "taken as 0: no question is asked\n"
     "# options for my PC\n"
     "^\n"
     "1 warning\n",
     0},
    {"comment lines between groups, one diagnostic a run",
     DosLines({"2", "the serial printer", "a standard prompt", "; the printer", "; on COM1", "1",
               "MODE LPT1:=COM1", "; the prompt", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:4:1: warning: the options file has no comments: this line is read as the number "
     "of option 1's command lines: remove lines 4 to 5\n"
     "; the printer\n"
     "^~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:4:1: note: 5 more follow from this, the first here: the number of option 1's "
     "command lines ';' is taken as 0: a yes adds no command lines\n"
     "; the printer\n"
     "^\n"
     "DIVURAZ.OPT:8:1: warning: the options file has no comments: this line is read as the number "
     "of option 2's command lines: remove this line\n"
     "; the prompt\n"
     "^~~~~~~~~~~~\n"
     "2 warnings\n",
     0},
    {"a comma that ends the last line",
     DosLines({"2", "the serial printer", "faster keys", "1", "MODE LPT1:=COM1", "1",
               "MODE CON RATE=32 DELAY=1,"}) +
         "\x1a",
     "DIVURAZ.OPT:7:1: warning: the comma at 7:25 ends this command line, so a run writes the line "
     "without it: put the line in quotes\n"
     "MODE CON RATE=32 DELAY=1,\n"
     "^~~~~~~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE CON RATE=32 DELAY=1,\"\n"
     "1 warning\n",
     0},
    // The byte 26 ends the text, and the line: it stays outside the quotes.
    {"a comma that ends the last line, a byte 26 right after it",
     DosLines({"2", "the serial printer", "faster keys", "1", "MODE LPT1:=COM1", "1"}) +
         "MODE CON RATE=32 DELAY=1,\x1a",
     "DIVURAZ.OPT:7:1: warning: the comma at 7:25 ends this command line, so a run writes the line "
     "without it: put the line in quotes\n"
     "MODE CON RATE=32 DELAY=1,\u2192\n"
     "^~~~~~~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE CON RATE=32 DELAY=1,\"\n"
     "1 warning\n",
     0},
    {"a name of 306 characters",
     DosLines({"2", kLongName, "a standard prompt", "1", "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:2:1: warning: option 1's name is 306 characters long, more than the 255 an item "
     "holds: the reader cuts it there, and the rest of the line, from column 256, is read as the "
     "next item: shorten it to 254 characters or fewer (one of 255 leaves its line end to be read "
     "as one more item)\n" +
         kLongNameShown +
         "DIVURAZ.OPT:3:1: note: 5 more follow from this, the first here: the number of option 1's "
         "command lines 'a' is taken as 0: a yes adds no command lines\n"
         "a standard prompt\n"
         "^\n"
         "DIVURAZ.OPT:2:1: warning: the question of option 1 is 269 characters: with its answer "
         "behind it (\"Yes\") it is longer than a screen row of 80, so the answer wraps\n" +
         kLongNameShown + "2 warnings\n",
     0},
    {"names missing",
     DosLines({"3", "the serial printer", "1", "MODE LPT1:=COM1", "1", "PROMPT $P$G", "1",
               "PATH C:\\UTIL"}) +
         "\x1a",
     "DIVURAZ.OPT:2:1: error: 2 names are missing after line 2: the run ends with error 62 (Input "
     "past end) at step 2740; add the 2 missing names after line 2\n"
     "the serial printer\n"
     "^~~~~~~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:9:1: note: the run ends here: the file ends before option 3's command lines\n"
     "\u2192\n"
     "^\n"
     "DIVURAZ.OPT:3:1: note: 1 more follows from this, here: option 2's name is '1', which looks "
     "like a number of command lines\n"
     "1\n"
     "^\n"
     "1 error\n",
     1},
    {"a missing count",
     DosLines(
         {"2", "the serial printer", "a standard prompt", "MODE LPT1:=COM1", "1", "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:4:1: warning: the number of option 1's command lines is missing: its first "
     "command line, 'MODE LPT1:=COM1', stands in its place and is taken as 0: add a line holding 1 "
     "before line 4\n"
     "MODE LPT1:=COM1\n"
     "^~~~~~~~~~~~~~~\n"
     "DIVURAZ.OPT:4:1: note: 4 more follow from this, the first here: the number of option 1's "
     "command lines 'MODE' is taken as 0: a yes adds no command lines\n"
     "MODE LPT1:=COM1\n"
     "^~~~\n"
     "1 warning\n",
     0},
    {"blank lines between groups",
     DosLines({"2", "the serial printer", "a standard prompt", "", "1", "MODE LPT1:=COM1", "", "1",
               "PROMPT $P$G"}) +
         "\x1a",
     "DIVURAZ.OPT:4:1: warning: line 4 is blank, and a blank line is an item: here it is read as "
     "the number of option 1's command lines: remove the blank lines 4 and 7, as blank lines never "
     "separate groups\n"
     "\n"
     "^\n"
     "DIVURAZ.OPT:4:1: note: 2 more follow from this, the first here: the number of option 1's "
     "command lines is empty, which counts 0: a yes adds no command lines\n"
     "\n"
     "^\n"
     "1 warning\n",
     0},
    {"a tab-indented quoted last command line",
     DosLines({"2", "the serial printer", "a standard prompt", "1", "MODE LPT1:=COM1", "1",
               "\t\"MODE COM1:1200,N,8,1\""}) +
         "\x1a",
     "DIVURAZ.OPT:7:1: warning: the tab before the quote at 7:2 keeps the quote from opening a "
     "quoted item (only blanks may come before it), so the comma at 7:17 ends this command line, "
     "and what follows is read as the next item: remove the tab\n"
     "        \"MODE COM1:1200,N,8,1\"\n"
     "^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
     "\"MODE COM1:1200,N,8,1\"\n"
     "DIVURAZ.OPT:7:18: note: 1 more follows from this, here: text after the last option's command "
     "lines is never read\n"
     "        \"MODE COM1:1200,N,8,1\"\n"
     "                        ^\n"
     "1 warning\n",
     0},
    // Two edits read as far, to where the second mistake stops the reading; only the right one
    // leaves that mistake to be mended.
    {"two mistakes: the number of options one too low, a count one too low after it",
     DosLines({"2", "the option called a", "the option called b", "the option called c", "0",
               "SET OPTION1=1", "1", "SET OPTION2=1", "1", "SET OPTION3=1"}),
     "DIVURAZ.OPT:1:1: warning: 2 options are announced, but 3 names come before the first count "
     "of command lines: make the number 3\n"
     "2\n"
     "^\n"
     "3\n"
     "DIVURAZ.OPT:4:1: note: 5 more follow from this, the first here: the number of option 1's "
     "command lines 'the' is taken as 0: a yes adds no command lines\n"
     "the option called c\n"
     "^~~\n"
     "DIVURAZ.OPT:5:1: warning: option 1 announces 0 command lines, but 1 comes before the next "
     "count of command lines: make the number 1\n"
     "0\n"
     "^\n"
     "1\n"
     "2 warnings\n",
     0},
};

// What is tested is the place: each first diagnostic must stand at the line to be edited, though
// the reading goes wrong further on. In the row with two mistakes the second one must keep a
// warning of its own and not vanish into the note of the first.
TEST(Check, NamesEachMistakeWhereItIsNotWhereItShows) { ExpectDiagnostics(kMistakes); }

// `text` with its two %s filled in.
std::string Filled(std::string text, const std::string& first, const std::string& second) {
  // Needs a text with two `%s` in it: if one were not there, `find` would return `npos` and
  // `replace` would throw `std::out_of_range`. The text is a copy, so one pattern can be filled
  // several times.
  text.replace(text.find("%s"), 2, first);
  // Searches from the start again, and finds the second `%s` because the first is gone by now.
  // This holds as long as `first` has no `%s` in it, which would be filled in its place.
  text.replace(text.find("%s"), 2, second);
  return text;
}

// A missing last item is a warning in a file that ends within its last 128-byte record, whose
// zero filler reads as one empty item, and an error in a file that fills it: the two are said
// alike, with the reason they differ.
// A file one command line short, and the same file filling its last 128-byte record.
const std::string kOneLineShort = DosLines({"1", "x", "1"});
// With CR LF behind each line this is 3 + 122 + 3 = 128 bytes, exactly one record: the x, its 119
// blanks and their line end are the 122. The short file has 3 + 3 + 3 = 9 bytes and so leaves 119
// for the zero filler. The number of blanks must change with any other change to these lines, or
// the file no longer fills its record.
const std::string kOneLineShortInAWholeRecord = DosLines({"1", "x" + std::string(119, ' '), "1"});

// Both files announce one command line and hold none. The short one finds the empty filler item in
// its place and reads on; the full one has nothing left and ends with error 62. The test holds the
// two reports to the same cause, place and proposed edit.
TEST(Check, OneMistakeReadsAlikeWhereverTheFileEnds) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", kOneLineShort);
  RunResult short_file = Check(dir);
  // The first slot takes the severity, the second what becomes of the run, with its semicolon and
  // blank. A read through leaves the second empty, so the sentence goes straight on to "make the
  // number 0".
  const std::string kCause =
      "DIVURAZ.OPT:3:1: %s: option 1 announces 1 command line, but none comes before the end of "
      "the file: %smake the number 0\n"
      "1\n"
      "^\n"
      "0\n";
  // Kept apart from `kCause` because its position differs: directly behind the cause when the run
  // reads on, but behind the notes about the end of the run when it fails.
  const std::string kOtherFix =
      "DIVURAZ.OPT:3:1: note: or add the missing command line after line 3\n"
      "1\n"
      "^\n";
  // In the short file the filler item is itself something that follows from the wrong count, so it
  // is told as a note and adds nothing to the count: the report closes with 1 warning, not 2.
  EXPECT_EQ(short_file.errors,
            Filled(kCause, "warning", "") + kOtherFix +
                "DIVURAZ.OPT:4:1: note: 1 more follows from this, here: the file ends before "
                "option 1's command line 1 (of 1): the zero bytes that fill the rest of its last "
                "128-byte record read as one more, empty item, so option 1's command line 1 is "
                "empty and the run goes on (a file that fills its last record, or ends with a "
                "byte 26, ends here with error 62)\n"
                "\n"
                "^\n"
                "1 warning\n");
  EXPECT_EQ(short_file.exit_status, 0);
  // Takes the place of the short file under the same name, so that the two reports can differ by
  // the file's contents alone.
  dir.Write("DIVURAZ.OPT", kOneLineShortInAWholeRecord);
  RunResult whole_record = Check(dir);
  EXPECT_EQ(whole_record.errors,
            Filled(kCause, "error", "the run ends with error 62 (Input past end) at step 2740; ") +
                "DIVURAZ.OPT:4:1: note: the run ends here: the file ends before option 1's "
                "command line 1 (of 1)\n"
                "\n"
                "^\n"
                "DIVURAZ.OPT:4:1: note: a file that ends within its last 128-byte record reads the "
                "zero bytes that fill it as one more, empty item; this one fills its last record, "
                "so nothing is left to read\n"
                "\n"
                "^\n" +
                kOtherFix + "1 error\n");
  EXPECT_EQ(whole_record.exit_status, 1);
}

// Checks the same bytes twice: once by `--check` under a name of their own, and once by a real run
// under the name it reads. Both must blame the line ends, not one of the items that go wrong
// because of them.
TEST(Check, LfOnlyCopyOfTheExampleIsOneLineAndFailsAsTheRunDoes) {
  ScratchDir dir;
  // A file name given as an argument must appear in the place, and also in the command proposed
  // for converting the file. The second half of the test needs the name DIVURAZ.OPT instead.
  dir.Write("UNIX.OPT", WithoutCarriageReturns(ExampleOptions()));
  RunResult run = Check(dir, {"UNIX.OPT"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1),
            "UNIX.OPT:1:2: error: the lines end in a line feed alone, which ends no line or item "
            "here, so the whole file reads as one line: the run ends with error 62 (Input past "
            "end) at step 2740; convert it once with: sed -i 's/$/\\r/' UNIX.OPT\n");
  EXPECT_NE(run.errors.find("UNIX.OPT:12:1: note: the run ends here: the file ends before option "
                            "2's command lines\n"),
            std::string::npos)
      << run.errors;
  // The leading line feed makes this the whole closing line, so neither a higher number of errors
  // nor a warning beside the one error would pass.
  EXPECT_TRUE(run.errors.ends_with("\n1 error\n")) << run.errors;
  dir.Write("DIVURAZ.OPT", WithoutCarriageReturns(ExampleOptions()));
  // One yes for each of the example's three options, so the run has an answer for whatever
  // question it reaches before the error.
  RunResult real = RunMorvantic(dir, "yyy");
  // The text is matched as the program prints it, with its spelling and the two blanks on each
  // side of the number. `kReport` further down matches the same line, so a change to the wording
  // touches both.
  EXPECT_NE(real.transcript.find("The error number was  62  which occured on line number 2740"),
            std::string::npos)
      << real.transcript;
  // The run gives the same place and cause as the check, but leaves out the error number, which
  // its report has shown, and points to `--check` for the rest. The second line says what became
  // of the batch file.
  EXPECT_EQ(real.errors,
            "morvantic: DIVURAZ.OPT:1:2: the lines end in a line feed alone, which ends no line or "
            "item here, so the whole file reads as one line (run morvantic --check)\nmorvantic: no "
            "AE.BAT was written\n");
}

// Separates the statuses: 1 for input that does not exist, cannot be read or is too long, 2 for a
// command line that is itself wrong. A script that calls the check can tell the two apart.
TEST(Check, FileMissingOrUnreadableAndWrongCommandLines) {
  ScratchDir dir;
  // The directory is still empty here, so the default file is not found. The order matters: no
  // DIVURAZ.OPT may be written before this call.
  RunResult missing = Check(dir);
  EXPECT_EQ(missing.transcript, "");
  // For the default file the message also quotes the run's own fatal stop. There is no line or
  // column, as there is no text to point into, but the error still counts in the closing line.
  EXPECT_EQ(missing.errors,
            "DIVURAZ.OPT: error: the file does not exist: the run ends with its fatal stop, "
            "\"Fatal Error. File DIVURAZ.OPT could not be found.\"\n1 error\n");
  EXPECT_EQ(missing.exit_status, 1);
  // Of another file than the run's own, nothing is said of the run.
  RunResult other = Check(dir, {"nosuch.opt"});
  EXPECT_EQ(other.errors, "nosuch.opt: error: the file does not exist\n1 error\n");
  EXPECT_EQ(other.exit_status, 1);
  // A directory has a name that is found but cannot be read as a file. That gives the unreadable
  // case without changing permissions, which would not hold back a test run as root.
  std::filesystem::create_directory(dir.path() / "A.OPT");
  RunResult unreadable = Check(dir, {"A.OPT"});
  // The reason in brackets is the operating system's own text, so `SystemReason` is handed two
  // wordings for it. The rest of the line is fixed.
  EXPECT_EQ(unreadable.errors,
            "A.OPT: error: the file cannot be read (" +
                SystemReason("Is a directory", "Access denied") +
                "): the run ends with error 64 (Bad file name) at step 2580\n1 error\n");
  EXPECT_EQ(unreadable.exit_status, 1);
  // Standard input without end is refused once more is read than any options file holds.
  RunOptions endless;
  // With `sh -c`, the argument behind the script becomes `$0`, so the program's path needs no
  // quoting inside the script. `exec` puts the program in the shell's place, so the status and the
  // streams are its own. The `-` makes the check read standard input, here an endless stream of
  // zero bytes.
  endless.args = {"-c", R"(exec "$0" --check - </dev/zero)", testing_support::MorvanticPath()};
  RunResult without_end = testing_support::RunIn(dir, "/bin/sh", endless);
  // The message names standard input and the limit and has no closing count: the input is refused
  // before it is diagnosed as an options file. Without a limit this call would not return.
  EXPECT_EQ(without_end.errors,
            "morvantic: standard input is longer than 64 MiB, which no options file needs\n");
  EXPECT_EQ(without_end.exit_status, 1);
  RunOptions strict_alone;
  // `--strict` is refused without `--check`, as it changes the status of a check and nothing else
  // in these tests.
  strict_alone.args = {"--strict"};
  // Three wrong command lines: two files, an unknown option, and `--strict` alone. All three
  // programs have finished before the loop begins, since the list is built first, and the list
  // lives until the loop ends. A.OPT exists here and B.OPT does not, yet the answer must be the
  // one for wrong usage.
  for (const RunResult& run : {Check(dir, {"A.OPT", "B.OPT"}), Check(dir, {"--colour"}),
                               RunMorvantic(dir, strict_alone)}) {
    EXPECT_EQ(run.exit_status, 2) << run.errors;
    EXPECT_EQ(run.transcript, "");
    // Looks for the hint alone, so the words that describe each mistake can change without
    // touching this test.
    EXPECT_NE(run.errors.find("(try --help)"), std::string::npos) << run.errors;
  }
  RunOptions help;
  help.args = {"--help"};
  // Help is read from standard output, unlike the hint above, which goes to standard error.
  EXPECT_NE(RunMorvantic(dir, help).transcript.find("--check [--strict] [FILE"), std::string::npos);
}

// One warning: an option without command lines.
const std::string kNoCommandLines = DosLines({"1", "x", "0"});

// Shows that `--strict` turns a warning into status 1 and leaves a file without warnings at 0.
// Both files lie in one directory, so the arguments alone decide which is checked.
TEST(Check, StrictFailsOnAnyWarning) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", kNoCommandLines);
  dir.Write("CLEAN.OPT", ExampleOptions());
  // The option is tried before and after a file name and with the default file, so its position
  // must not matter. The first row is the control: the same warning without `--strict` gives 0.
  const struct {
    std::vector<std::string> args;
    int status;
  } kCases[] = {
      {{}, 0},
      {{"--strict"}, 1},
      {{"DIVURAZ.OPT", "--strict"}, 1},
      {{"--strict", "CLEAN.OPT"}, 0},
  };
  for (const auto& c : kCases) {
    RunResult run = Check(dir, c.args);
    EXPECT_EQ(run.exit_status, c.status) << testing::PrintToString(c.args);
    // Standard error must be empty for CLEAN.OPT and hold something for the other rows, with or
    // without `--strict`. The size is tested before `args[1]` is read, because the first two rows
    // have fewer than two arguments. For `{"DIVURAZ.OPT", "--strict"}` the second argument is the
    // option, so the right side is false and a warning is expected.
    EXPECT_EQ(run.errors.empty(), c.args.size() == 2 && c.args[1] == "CLEAN.OPT");
  }
}

// Colours as a compiler's on a terminal; none with NO_COLOR set, none to a pipe.
TEST(Check, ColoursTheDiagnosticsOnATerminalOnly) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", kNoCommandLines);
  // In these sequences 1 is bold, 35 magenta and 0 a reset. Place and message are bold and the
  // word "warning" is bold magenta. Each part is closed by a reset, so that no colour runs on into
  // the next part or the user's prompt.
  const std::string kColoured =
      "\x1b[1mDIVURAZ.OPT:3:1: \x1b[0m\x1b[0;1;35mwarning: \x1b[0m\x1b[1mthe number of option "
      "1's command lines is 0: a yes adds no command lines\x1b[0m";
  // The marks are bold green. This warning points at the single character '0', so the caret stands
  // alone without tildes.
  const std::string kMarks = "\x1b[0;1;32m^\x1b[0m";
  testing_support::PtyProgram::Options on_terminal = testing_support::MorvanticOnTerminal(dir);
  on_terminal.args = {"--check"};
  // Runs the program on a pseudo-terminal, since on a pipe it would find no terminal and print no
  // colours.
  testing_support::PtyProgram coloured(on_terminal);
  // The wait comes before `output()` is read, so that the search sees what the whole run printed.
  // The status is the same 0 that the warning gives without a terminal.
  EXPECT_EQ(coloured.WaitForExit(), 0);
  EXPECT_NE(coloured.output().find(kColoured), std::string::npos) << coloured.output();
  EXPECT_NE(coloured.output().find(kMarks), std::string::npos) << coloured.output();

  // Added to the options of the first program, which has already exited, so the two runs differ in
  // this variable alone.
  on_terminal.environment.emplace_back("NO_COLOR=1");
  testing_support::PtyProgram plain(on_terminal);
  EXPECT_EQ(plain.WaitForExit(), 0);
  // Searches for the escape character itself, which rules out sequences of every kind. The next
  // line then makes sure that the warning was printed at all, as an empty output would pass this
  // one too.
  EXPECT_EQ(plain.output().find('\x1b'), std::string::npos) << plain.output();
  EXPECT_NE(plain.output().find("DIVURAZ.OPT:3:1: warning: "), std::string::npos);

  // Here `NO_COLOR` is not added by the test: the pipe alone must be enough to switch the colours
  // off.
  RunResult piped = Check(dir);
  EXPECT_EQ(piped.errors.find('\x1b'), std::string::npos) << piped.errors;
}

TEST(Check, RunThatTheFileFailedPointsToTheItemAfterTheReport) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", DosLines({"2", "a", "b", "2", "X", "Y"}) + "\x1a");
  RunResult run = RunMorvantic(dir, "yy");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.transcript.find("line number 2740") != std::string::npos) << run.transcript;
  // The error's number and step are on the screen already, so the pointer adds what the report
  // lacks: the place in the file. It goes to standard error and leaves the transcript to the
  // program's own text.
  EXPECT_EQ(run.errors,
            "morvantic: DIVURAZ.OPT:7:1: the file ends before option 2's command lines (run "
            "morvantic --check)\nmorvantic: no AE.BAT was written\n");
}

// An empty name and, in the second group, a count with a word behind it; an empty name and a
// group short of a line.
const std::string kWarningsRead = DosLines({"2", "", "b", "0", "1 x"}) + "\x1a";
const std::string kWarningsAndAFailure = DosLines({"2", "", "b", "2", "X"}) + "\x1a";
// A name of 600 KiB of zero bytes, which the reader drops: more than the check seeks mistakes in,
// and more than a run keeps of what it read.
const std::string kPastTheSearch =
    DosLines({"2", "a" + std::string(std::size_t{600} << 10, '\0'), "", "1 x", "0", "1", "X"}) +
    "\x1a";

// A warning does not stop a run, so its user would not hear of it without this line. The test
// covers a run that reads through and one that fails.
TEST(Check, RunThatReadWarningsSaysHowMany) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", kWarningsRead);
  RunResult run = RunMorvantic(dir, "yy");
  EXPECT_EQ(run.exit_status, 0);
  // The count of warnings comes first here and the line on AE.BAT last. "There was none before"
  // depends on the new, otherwise empty directory.
  EXPECT_EQ(run.errors,
            "morvantic: DIVURAZ.OPT: 3 warnings in what this run read (run morvantic --check)\n"
            "morvantic: wrote AE.BAT: 3 lines from 2 of 2 options; there was none before\n");
  // The pointer comes first, the count of warnings after what the unfinished AE.BAT left.
  ScratchDir other;
  // The first run left its AE.BAT in `dir`, so the failing run gets a directory of its own, and
  // what is said of AE.BAT cannot depend on that earlier file.
  other.Write("DIVURAZ.OPT", kWarningsAndAFailure);
  RunResult failed = RunMorvantic(other, "yy");
  // A failing run counts only what it did not already name: the error is in the pointer, and the 1
  // is the empty name alone.
  EXPECT_EQ(failed.errors,
            "morvantic: DIVURAZ.OPT:6:1: the file ends before option 1's command line 2 (of 2) "
            "(run morvantic --check)\nmorvantic: no AE.BAT was written\nmorvantic: DIVURAZ.OPT: 1 "
            "warning in what this run read (run morvantic --check)\n");
}

TEST(Check, OnATerminalThePointerComesAfterTheScreenIsGivenBack) {
  ScratchDir dir;
  // An empty file fails before the first question is asked, so the program ends by itself and the
  // test has no keys to send.
  dir.Write("DIVURAZ.OPT", "");
  testing_support::PtyProgram program(testing_support::MorvanticOnTerminal(dir));
  EXPECT_EQ(program.WaitForExit(), 1);
  // Written without its line end, because a terminal turns each line feed into a carriage return
  // and a line feed. The expectation below adds both.
  const std::string kPointer =
      "morvantic: DIVURAZ.OPT:1:1: the file ends before the number of options (run morvantic "
      "--check)";
  // Behind every sequence that gives the terminal back, followed only by what the unfinished
  // AE.BAT left.
  EXPECT_TRUE(program.output().ends_with(kPointer + "\r\nmorvantic: no AE.BAT was written\r\n"))
      << program.screen().Dump();
}

// --- The check against the run, over generated files.

struct Verdict {
  int code = 0;  // 0 when the run reads the whole questionnaire
  // The program's line number at which the error occurs, such as 2740. It stays 0 together with
  // `code`, so a default `Verdict` stands for a run that read everything.
  int step = 0;
};

// The error and step that `said` finds in `text`; none said: a read through, unless the
// program failed without saying.
std::optional<Verdict> VerdictIn(const std::string& text, int exit_status, const std::regex& said) {
  // `said` must have two groups, the error number and then the step, both of digits alone, as they
  // go straight to `std::stoi`. The match points into `text`, which the caller keeps alive
  // throughout.
  std::smatch match;
  if (!std::regex_search(text, match, said)) {
    // A failure with no error named must not pass for a read through. An empty result makes the
    // `ASSERT_TRUE` of the comparison stop there and print both outputs.
    if (exit_status != 0) return std::nullopt;
    return Verdict{};
  }
  // For "error 62 (Input past end) at step 2640" this gives code 62 and step 2640.
  return Verdict{std::stoi(match[1]), std::stoi(match[2])};
}

// Reads the verdict from standard error, where the check puts its diagnostics. The dot does not
// match a line end, so the word "error" and the step must stand on one line. The step is followed
// by a semicolon when an edit is proposed and by the line end when none is, and the pattern takes
// both.
std::optional<Verdict> FromCheck(const RunResult& check) {
  static const std::regex kError(
      R"(error: .*the run ends with error (\d+) \(.*\) at step (\d+)[;\n])");
  return VerdictIn(check.errors, check.exit_status, kError);
}

// Reads the verdict from the transcript, as the real program prints its report on the screen. The
// ` +` takes the extra blanks around the numbers. Returning the same type as `FromCheck` lets the
// two be compared field by field.
std::optional<Verdict> FromRun(const RunResult& run) {
  static const std::regex kReport(
      R"(The error number was +(\d+) +which occured on line number (\d+))");
  return VerdictIn(run.transcript, run.exit_status, kReport);
}

// The warnings the check counts of what a run reads: all but those of text no run reads.
int CheckWarningsOfWhatARunReads(const RunResult& check) {
  // Matches the closing line in each form that counts warnings, "2 warnings" or "1 error and 1
  // warning". A report that closes with "1 error", or an empty one, does not match and counts as
  // 0.
  static const std::regex kClosing(R"((?:^|\n)(?:\d+ errors? and )?(\d+) warnings?\n$)");
  std::smatch match;
  int warnings = std::regex_search(check.errors, match, kClosing) ? std::stoi(match[1]) : 0;
  // Finds the warnings about text behind the last group or behind a byte 26, both of which end in
  // "is never read". A note may end the same way, but the pattern asks for ": warning: ", and
  // notes were not in the closing count to begin with.
  static const std::regex kUnread(R"(\n?[^\n]*: warning: [^\n]*is never read\n)");
  // The iterator keeps pointers to both the string and the pattern, so neither may be a temporary.
  // The line feed at the front of the pattern is optional because the match before it may already
  // have used it up.
  for (auto it = std::sregex_iterator(check.errors.begin(), check.errors.end(), kUnread);
       it != std::sregex_iterator(); ++it) {
    --warnings;
  }
  return warnings;
}

// A run with nothing to warn of prints no such line, so no match means 0. The file name is part of
// the pattern, as a run reads DIVURAZ.OPT and no other.
int RunWarnings(const RunResult& run) {
  static const std::regex kLine(
      R"(morvantic: DIVURAZ\.OPT: (\d+) warnings? in what this run read)");
  std::smatch match;
  return std::regex_search(run.errors, match, kLine) ? std::stoi(match[1]) : 0;
}

// A fixed seed gives each process the same files in the same order. The shards depend on this:
// each picks by position, so lists that differed would leave some files out and take others twice.
constexpr unsigned kSeed = testing_support::OptionsWriter::kSeed;
constexpr int kFiles = testing_support::OptionsWriter::kFiles;
// Serves as the step of the loop and as the end of the range of parameters. Both must use this one
// number: shard 3 takes files 3, 28, 53 and so on, and 0 to 24 together reach every position once.
constexpr int kShards = 25;

// The same files in every shard, made once.
const std::vector<std::string>& GeneratedFiles() {
  // Built at the first call rather than at program start, so a process that runs none of the
  // shards does not spend time on it. The reference returned stays valid until the program ends.
  static const std::vector<std::string> files =
      testing_support::OptionsWriter::Files(kSeed, kFiles);
  return files;
}

// Each shard takes every 25th file, so that a parallel ctest spreads the runs and none takes
// long even under the sanitizers on a busy machine.
class CheckAgainstRun : public ::testing::TestWithParam<int> {};

// Holds the check's prediction against what the program really does: the same status, error number
// and step, the same place and words, and warnings that fit. Each side is a separate run of the
// executable on the same file.
TEST_P(CheckAgainstRun, VerdictAgreesWithARunAnsweredYesThroughout) {
  for (int at = GetParam(); at < kFiles; at += kShards) {
    // `at` stays below `kFiles`, the number of files asked for, so the index lies within the list.
    const std::string& file = GeneratedFiles()[static_cast<std::size_t>(at)];
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", file);
    RunResult check = Check(dir);
    // More answers than a run can ask for: a file has room for 50 names, and the 51st ends the run
    // with error 9 before any question about it. Answering yes throughout makes the run read each
    // group that the check reads.
    RunResult run = RunMorvantic(dir, std::string(64, 'y'));
    std::optional<Verdict> said = FromCheck(check);
    std::optional<Verdict> done = FromRun(run);
    // Must be an `ASSERT`, because the lines below dereference both results. It fails when either
    // side gave a failing status without naming an error and a step.
    ASSERT_TRUE(said && done) << "file " << at << "\n" << check.errors << run.transcript;
    EXPECT_EQ(check.exit_status, run.exit_status) << "file " << at << "\n" << check.errors;
    EXPECT_EQ(said->code, done->code) << "file " << at << "\n" << check.errors;
    EXPECT_EQ(said->step, done->step) << "file " << at << "\n" << check.errors;
    // The run's lines name the check's place and words, and count its warnings.
    std::string pointer;
    // For a file that reads through, `pointer` stays empty and the comparison of the first
    // characters below holds by itself.
    if (said->code != 0) {
      std::smatch match;
      // Takes the place and the cause and leaves out what the run ends with. From
      // "DIVURAZ.OPT:7:1: error: the file ends before option 2's command lines: the run ends with
      // ..." the groups are "DIVURAZ.OPT:7:1" and "the file ends before option 2's command lines".
      std::regex error_line(R"(([^\n]*): error: ([^\n]*): the run ends with)");
      ASSERT_TRUE(std::regex_search(check.errors, match, error_line)) << check.errors;
      pointer =
          "morvantic: " + match[1].str() + ": " + match[2].str() + " (run morvantic --check)\n";
    }
    // Compares only the beginning, as the lines on AE.BAT and on the warnings come behind the
    // pointer and vary from file to file.
    EXPECT_EQ(run.errors.substr(0, pointer.size()), pointer) << "file " << at << "\n"
                                                             << check.errors;
    // A run that fails has read what the check read. One that reads through has not read the
    // text after the questionnaire, which can show the check a cause that folds more.
    int run_warnings = RunWarnings(run);
    int check_warnings = CheckWarningsOfWhatARunReads(check);
    if (said->code != 0) {
      // After a failure both have read the same bytes, so the numbers must be equal once the
      // check's warnings about unread text are taken off.
      EXPECT_EQ(run_warnings, check_warnings) << "file " << at << "\n" << check.errors;
    } else if (run_warnings > 0) {
      // Asks for less than equality: if the run warned at all, the check must have found at least
      // one warning too. A run without warnings is not compared, since the check may still have
      // some of its own.
      EXPECT_GT(check_warnings, 0) << "file " << at << "\n" << check.errors << run.errors;
    }
  }
}

// The range leaves out its end, so the parameters are 0 to 24, one test for each shard.
INSTANTIATE_TEST_SUITE_P(Shards, CheckAgainstRun, ::testing::Range(0, kShards));

// Every file that the tests above check.
std::vector<std::string> CheckedFiles() {
  // A new table or single file has to be added here by hand, or the comparison below passes it by.
  // The list includes `kPastTheSearch`, whose zero bytes alone come to 614400, so that the counts
  // are also compared on a file larger than the check searches for mistakes.
  std::vector<std::string> files{ExampleOptions(),     WithoutCarriageReturns(ExampleOptions()),
                                 kOneLineShort,        kOneLineShortInAWholeRecord,
                                 kNoCommandLines,      kWarningsRead,
                                 kWarningsAndAFailure, kPastTheSearch};
  // One loop for each table, as their row types differ. Only the bytes are taken: the expected
  // texts have been tested above.
  for (const auto& c : kKindsOfFile) files.push_back(c.file);
  for (const auto& c : kCascades) files.push_back(c.file);
  for (const auto& c : kEncodings) files.push_back(c.file);
  for (const auto& c : kMistakes) files.push_back(c.file);
  return files;
}

// Of the part of a file that a run reads, answering every question, the run counts on standard
// error the warnings that the check counts: one diagnosis of the same bytes.
TEST(Check, ARunCountsTheWarningsTheCheckCountsOfWhatItReads) {
  // Unlike the shards, this asks for equal counts on files that read through as well, because
  // `warnings_read` gives the number for the part that a run reads without having to work it out
  // from printed text.
  for (const std::string& file : CheckedFiles()) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", file);
    // Again 64 answers, more than the 50 options that have room for a name, so no question is left
    // waiting for a key.
    RunResult run = RunMorvantic(dir, std::string(64, 'y'));
    testing_support::FakeHostFile host;
    // Gives the check, called here within the test's own process, the same bytes under the same
    // name as the real run found on disk. The two can then differ only in how they diagnose them.
    host.Seed("DIVURAZ.OPT", file);
    check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
    // On a mismatch the message shows at most the first 400 bytes of the file, since one of them
    // is longer than 600 KiB, followed by the diagnostics of both sides.
    EXPECT_EQ(RunWarnings(run), report.warnings_read)
        << testing::PrintToString(file.substr(0, 400)) << "\n"
        << report.diagnostics << run.errors;
  }
}

}  // namespace
