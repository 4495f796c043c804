#include "check/options_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "check/places.h"
#include "check/read_only_host.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "support/dialogue_fixture.h"
#include "support/dos_text.h"
#include "support/fake_host_file.h"
#include "support/options_writer.h"
#include "support/project_files.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace {

using testing_support::DosLines;
using testing_support::FakeHostFile;

TEST(LineCounter, CountsLinesAsAnEditorDoes) {
  const std::string kBytes = "a\r\nb\nc\rd\r\n";
  const check::Place kPlaces[] = {
      {1, 1}, {1, 2}, {1, 3},  // CR LF is one line end
      {2, 1}, {2, 2},          // a line feed alone
      {3, 1}, {3, 2},          // a carriage return alone
      {4, 1}, {4, 2}, {4, 3},
  };
  check::LineCounter counter;
  for (std::size_t at = 0; at < kBytes.size(); ++at) {
    EXPECT_EQ(counter.Feed(kBytes[at]), kPlaces[at]) << at;
  }
  EXPECT_EQ(counter.AtEnd(), (check::Place{5, 1}));
  check::LineCounter after_cr;
  after_cr.Feed('x');
  after_cr.Feed('\r');
  EXPECT_EQ(after_cr.Ahead('\n'), (check::Place{1, 3}));  // the rest of its line end
  EXPECT_EQ(after_cr.Ahead('y'), (check::Place{2, 1}));
}

// A text held whole gives each byte the place the counter gives it as it goes past.
TEST(LineStarts, PlacesEachByteAsTheCounterDoes) {
  for (std::string_view bytes : {"a\r\nb\nc\rd\r\n", "x\r", "\n\n\r\r\n\r", ""}) {
    const check::LineStarts lines(bytes);
    check::LineCounter counter;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      EXPECT_EQ(lines.At(at), counter.Feed(bytes[at])) << testing::PrintToString(bytes) << at;
    }
    EXPECT_EQ(lines.At(bytes.size()), counter.AtEnd()) << testing::PrintToString(bytes);
    EXPECT_EQ(lines.At(bytes.size() + 9), counter.AtEnd()) << testing::PrintToString(bytes);
  }
}

TEST(CheckOptionsFile, ReadsOnlyAndLeavesARunsFilesAlone) {
  FakeHostFile run_host;
  run_host.Seed("AE.BAT", DosLines({"ECHO OFF", "CLS"}) + "\x1a");
  const errortrap::EndState end_state;
  textfile::Files files(run_host, end_state);
  files.OpenForInput(textfile::Slot{1}, "AE.BAT");
  {
    FakeHostFile host;
    host.Seed("DIVURAZ.OPT", DosLines({"1", "a mouse", "1", "MOUSE"}));
    check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
    EXPECT_EQ(report.ExitStatus(), 0) << report.diagnostics;
    EXPECT_TRUE(host.OpenNames().empty());
    EXPECT_EQ(host.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
    EXPECT_TRUE(host.CallsOf(textfile::HostCall::kWrite).empty());
    EXPECT_TRUE(host.CallsOf(textfile::HostCall::kCreate).empty());
  }
  // The check's host is gone; the run's file is still open on its own.
  EXPECT_EQ(textfile::ReadLine(files, textfile::Slot{1}), "ECHO OFF");
  files.CloseAllFiles();
  EXPECT_TRUE(run_host.OpenNames().empty());
  EXPECT_EQ(run_host.CallsOf(textfile::HostCall::kOpen).size(), 1U);
}

// What would change the directory is refused, and reaches the host it stands for not at all.
TEST(ReadOnlyHost, RefusesWhatWouldChangeTheDirectory) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", "1");
  check::ReadOnlyHost read_only(host);
  EXPECT_FALSE(read_only.Unlink("DIVURAZ.OPT").done());
  EXPECT_FALSE(read_only.Rename("DIVURAZ.OPT", "X.OPT").done());
  EXPECT_FALSE(read_only.Create("X.OPT").done());
  EXPECT_EQ(host.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
  EXPECT_EQ(host.calls(), 0U);
}

TEST(CheckOptionsFile, ADriveFaultPastTheFirstRecordIsTheStepsError) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines({"2", std::string(130, 'n'), "b", "0", "0"}));
  host.FailCall(3, EIO);  // the open, the first record, then the second record
  check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
  EXPECT_EQ(report.diagnostics,
            "DIVURAZ.OPT: error: the file cannot be read (Input/output error): the run ends with "
            "error 72 (Disk Media Error) at step 2640\n1 error\n");
  EXPECT_EQ(report.ExitStatus(), 1);
  EXPECT_TRUE(host.OpenNames().empty());
}

// Zero bytes, which the reader drops, still count as columns; a run of them across records
// moves the places after it exactly.
TEST(CheckOptionsFile, PlacesPastALongRunOfZeroBytes) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines({"1", "x" + std::string(1000, '\0') + ",3 q", "A"}) + "\x1a");
  check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
  // The comma and the count after the zeros, the rest of its line, and the end of the text.
  for (const char* place : {"DIVURAZ.OPT:2:1002: ", "DIVURAZ.OPT:2:1003: ",
                            "from column 1005, is read", "DIVURAZ.OPT:4:1: error: "}) {
    EXPECT_NE(report.diagnostics.find(place), std::string::npos) << report.diagnostics;
  }
}

// A blank line before each of twelve groups: the first ten are named, and how many more.
TEST(CheckOptionsFile, ALongListOfLinesToRemoveNamesTheFirstTen) {
  std::vector<std::string> lines{"12"};
  for (int option = 1; option <= 12; ++option) lines.push_back("option " + std::to_string(option));
  for (int option = 1; option <= 12; ++option) {
    for (const char* line : {"", "1", "PROMPT $P$G"}) lines.emplace_back(line);
  }
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines(lines) + "\x1a");
  check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
  EXPECT_NE(report.diagnostics.find(": remove the blank lines 14, 17, 20, 23, 26, 29, 32, 35, 38, "
                                    "41 and 2 more, as blank lines never separate groups\n"),
            std::string::npos)
      << report.diagnostics;
}

// "Do you want ", the name and "? " with "Yes" behind it fill a row of 80 at most.
TEST(CheckOptionsFile, AQuestionIsTooLongWhereItsAnswerWraps) {
  for (std::size_t question : {std::size_t{77}, std::size_t{78}, std::size_t{80}}) {
    FakeHostFile host;
    std::string name(question - 14, 'n');
    host.Seed("DIVURAZ.OPT", DosLines({"1", name, "1", "X"}) + "\x1a");
    check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
    EXPECT_EQ(report.warnings, question > 77 ? 1 : 0) << question << "\n" << report.diagnostics;
  }
}

TEST(CheckOptionsFile, StrictCountsWarningsAsFailures) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines({"1", "", "0"}));
  check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
  EXPECT_EQ(report.warnings, 2) << report.diagnostics;
  EXPECT_EQ(report.ExitStatus(), 0);
  EXPECT_EQ(report.ExitStatus(true), 1);
  host.Seed("DIVURAZ.OPT", testing_support::ExampleOptions());
  EXPECT_EQ(check::CheckOptionsFile("DIVURAZ.OPT", host).ExitStatus(true), 0);
}

// The run on fakes, with its reading of the options file kept as main keeps it.
class RunReadingTest : public testing_support::DialogueFixture {
 protected:
  std::pair<std::string, std::string> LinesAfterRun(std::vector<std::string> typed) {
    check::RunReading reading;
    options_observer = &reading.observer();
    Run(std::move(typed));
    check::RunReading::Lines lines = reading.LinesAfter(ended.reported_code, ended.reported_step);
    return {lines.pointer, lines.warnings};
  }
  std::size_t OptionsFileOpens() const {
    std::size_t opens = 0;
    for (const auto& call : host.CallsOf(textfile::HostCall::kOpen)) {
      if (call.name == "DIVURAZ.OPT") ++opens;
    }
    return opens;
  }
};

TEST_F(RunReadingTest, PointsIntoTheFileFromTheRunsOwnReadingOfIt) {
  host.Seed("DIVURAZ.OPT", DosLines({"2", "a", "b", "2", "X", "Y"}) + "\x1a");
  check::RunReading reading;
  options_observer = &reading.observer();
  EXPECT_EQ(Run({"y", "y"}), 1);
  // A file changed since tells nothing new: the line comes from what the run read.
  host.Seed("DIVURAZ.OPT", testing_support::ExampleOptions());
  check::RunReading::Lines lines = reading.LinesAfter(ended.reported_code, ended.reported_step);
  EXPECT_EQ(lines.pointer,
            "morvantic: DIVURAZ.OPT:7:1: the file ends before option 2's command lines (run "
            "morvantic --check)\n");
  EXPECT_EQ(lines.warnings, "");
  EXPECT_EQ(OptionsFileOpens(), 1U);
}

TEST_F(RunReadingTest, CountsTheWarningsInWhatTheRunRead) {
  // Two empty names; option 2's group holds a count with text behind it.
  host.Seed("DIVURAZ.OPT", DosLines({"2", "", "", "0", "1 x", "PATH C:\\"}) + "\x1a");
  auto [pointer, warnings] = LinesAfterRun({"y", "y"});
  EXPECT_EQ(pointer, "");
  EXPECT_EQ(warnings,
            "morvantic: DIVURAZ.OPT: 4 warnings in what this run read (run morvantic --check)\n");
  EXPECT_EQ(OptionsFileOpens(), 1U);
}

TEST_F(RunReadingTest, ARunThatEndsEarlierCountsOnlyWhatItRead) {
  host.Seed("DIVURAZ.OPT", DosLines({"2", "a", "b", "1", "", "1", ""}) + "\x1a");
  // The keys run out at the second question: option 2's group is never read.
  auto [pointer, warnings] = LinesAfterRun({"y"});
  EXPECT_EQ(pointer, "");
  EXPECT_EQ(warnings,
            "morvantic: DIVURAZ.OPT: 1 warning in what this run read (run morvantic --check)\n");
}

TEST_F(RunReadingTest, SaysNothingOfAFileItNeverRead) {
  host.Seed("AE.BAT", DosLines({"ECHO OFF", "CLS"}) + "\x1a");
  host.Seed("DIVURAZ.OPT", DosLines({"1", ""}));
  auto [pointer, warnings] = LinesAfterRun({"y"});
  EXPECT_EQ(pointer + warnings, "");
  EXPECT_EQ(OptionsFileOpens(), 0U);
}

// Each has a run of its own: nothing of the check reaches the run, nor of the run the next
// check, with nothing reset between them.
TEST_F(RunReadingTest, ACheckAndThenARunInOneProcess) {
  FakeHostFile other;
  other.Seed("DIVURAZ.OPT", DosLines({"2", "", "x", "1"}) + "\x1a");
  const check::CheckReport first = check::CheckOptionsFile("DIVURAZ.OPT", other);
  EXPECT_EQ(first.ExitStatus(), 1);
  host.Seed("DIVURAZ.OPT", testing_support::ExampleOptions());
  auto [pointer, warnings] = LinesAfterRun({"y", "n", "y"});
  EXPECT_EQ(ended.outcome, run::Outcome::kSucceeded);
  EXPECT_NE(host.Bytes("AE.BAT").find("PROMPT $P$G\r\nMODE COM1"), std::string::npos);
  EXPECT_EQ(pointer + warnings, "");
  const check::CheckReport again = check::CheckOptionsFile("DIVURAZ.OPT", other);
  EXPECT_EQ(again.listing, first.listing);
  EXPECT_EQ(again.diagnostics, first.diagnostics);
}

// The files set against real runs reach both ends: files that read through and files that fail.
TEST(CheckOptionsFile, GeneratedFilesReadThroughOrFailInFairShares) {
  testing_support::OptionsWriter writer(testing_support::OptionsWriter::kSeed);
  const int kFiles = testing_support::OptionsWriter::kFiles;
  int failures_seen = 0;
  for (int at = 0; at < kFiles; ++at) {
    FakeHostFile host;
    host.Seed("DIVURAZ.OPT", writer.File());
    if (check::CheckOptionsFile("DIVURAZ.OPT", host).ExitStatus() != 0) ++failures_seen;
  }
  EXPECT_GT(failures_seen, kFiles / 10);
  EXPECT_LT(failures_seen, kFiles * 9 / 10);
}

// Arbitrary bytes, rich in the ones the reader treats apart, in files that cross records.
TEST(CheckOptionsFile, AnyBytesGiveWellFormedReportsWithoutControlBytes) {
  const std::string kBytes =
      std::string("\r\n,\" \t") + '\0' + '\x1a' + "0123456789-.&Eax\x1b\x07\xe9";
  const std::regex kHead(R"(F(:\d+:\d+)?: (warning|error|note): [^\n]+)");
  const std::regex kClosing(R"((\d+ errors?)?( and )?(\d+ warnings?)?)");
  std::mt19937 random(11);
  for (int at = 0; at < 3000; ++at) {
    std::uniform_int_distribution<std::size_t> length(0, 700);
    std::string file = at % 3 == 0 ? "2\r\n" : "";
    for (std::size_t n = length(random); n > 0; --n) {
      file += kBytes[std::uniform_int_distribution<std::size_t>(0, kBytes.size() - 1)(random)];
    }
    FakeHostFile host;
    host.Seed("F", file);
    check::CheckReport report = check::CheckOptionsFile("F", host);
    for (char byte : report.listing + report.diagnostics) {
      auto code = static_cast<unsigned char>(byte);
      ASSERT_TRUE(code == '\n' || (code >= 32 && code != 127)) << "file " << at;
    }
    std::istringstream lines(report.diagnostics);
    int errors = 0;
    int warnings = 0;
    std::string last;
    for (std::string line; std::getline(lines, line); last = line) {
      if (!std::regex_match(line, kHead)) continue;
      if (line.find(": error: ") != std::string::npos) ++errors;
      if (line.find(": warning: ") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(errors, report.ExitStatus()) << "file " << at;
    EXPECT_EQ(warnings, report.warnings) << "file " << at;
    if (errors + warnings > 0) {
      EXPECT_TRUE(std::regex_match(last, kClosing)) << last;
    }
    if (report.failure) {
      int code = report.failure->code.value;
      EXPECT_TRUE(code == 6 || code == 9 || code == 62) << code;
    }
    EXPECT_TRUE(host.OpenNames().empty());
  }
}

}  // namespace
