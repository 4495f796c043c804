#include "check/options_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "check/places.h"
#include "support/dos_text.h"
#include "support/fake_host_file.h"

namespace {

using testing_support::DosLines;
using testing_support::FakeHostFile;

TEST(Places, CountLinesAsAnEditorDoes) {
  check::Places places("a\r\nb\nc\rd\r\n");
  const struct {
    std::uint64_t offset;
    std::uint32_t line, column;
  } kCases[] = {
      {0, 1, 1},  {1, 1, 2},  {2, 1, 3},  // CR LF is one line end
      {3, 2, 1},  {5, 3, 1},              // a line feed alone
      {7, 4, 1},  {8, 4, 2},              // a carriage return alone
      {10, 5, 1}, {99, 5, 1},             // at and past the end
  };
  for (const auto& c : kCases) {
    check::Place place = places.At(c.offset);
    EXPECT_EQ(place.line, c.line) << c.offset;
    EXPECT_EQ(place.column, c.column) << c.offset;
  }
}

TEST(CheckOptionsFile, ReadsOnlyAndLeavesNothingOpen) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines({"1", "a mouse", "1", "MOUSE"}));
  check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
  EXPECT_EQ(report.ExitStatus(), 0) << report.diagnostics;
  EXPECT_TRUE(host.OpenNames().empty());
  EXPECT_EQ(host.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
  EXPECT_TRUE(host.CallsOf(textfile::HostCall::kWrite).empty());
  EXPECT_TRUE(host.CallsOf(textfile::HostCall::kCreate).empty());
}

TEST(CheckOptionsFile, ADriveFaultPastTheFirstRecordIsTheStepsError) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines({"2", std::string(130, 'n'), "b", "0", "0"}));
  host.FailCall(3, EIO);  // the open, the first record, then the second record
  check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", host);
  EXPECT_EQ(report.diagnostics,
            "DIVURAZ.OPT: error: the file cannot be read (Input/output error): the run ends with "
            "error 72 (Disk Media Error) at step 2640\n");
  EXPECT_EQ(report.ExitStatus(), 1);
  EXPECT_TRUE(host.OpenNames().empty());
}

TEST(PointToOptionsFile, OnlyForAFailureTheFileStillCauses) {
  FakeHostFile host;
  host.Seed("DIVURAZ.OPT", DosLines({"2", "a", "b", "1", "X"}) + "\x1a");
  const std::string kPointer =
      "morvantic: DIVURAZ.OPT:6:1: the file ends before option 2's command lines (run morvantic "
      "--check)\n";
  const struct {
    int code, step;
    std::string line;
  } kCases[] = {
      {62, 2740, kPointer},
      {62, 2640, ""},  // the file reads otherwise now
      {67, 2300, ""},  // not the options file's doing
      {0, 0, ""},      // no failure at all
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(
        check::PointToOptionsFile(host, errortrap::ErrorCode{static_cast<std::uint8_t>(c.code)},
                                  errortrap::LineNumber{static_cast<std::uint16_t>(c.step)}),
        c.line)
        << c.code << " at " << c.step;
  }
}

// Arbitrary bytes, rich in the ones the reader treats apart, in files that cross records.
TEST(CheckOptionsFile, AnyBytesGiveWellFormedReportsWithoutControlBytes) {
  const std::string kBytes =
      std::string("\r\n,\" \t") + '\0' + '\x1a' + "0123456789-.&Eax\x1b\x07\xe9";
  const std::regex kDiagnostic(R"(F(:\d+:\d+)?: (warning|error): [^\n]+)");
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
    std::string last;
    for (std::string line; std::getline(lines, line); last = line) {
      ASSERT_TRUE(std::regex_match(line, kDiagnostic)) << line;
      if (line.find(": error: ") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, report.ExitStatus()) << "file " << at;
    if (report.failure) {
      EXPECT_NE(last.find(": error: "), std::string::npos) << "the error comes last: " << at;
      int code = report.failure->code.value;
      EXPECT_TRUE(code == 6 || code == 9 || code == 62) << code;
    }
    EXPECT_TRUE(host.OpenNames().empty());
  }
}

}  // namespace
