#include "dialogue/error_reports.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "run/program.h"
#include "support/dialogue_fixture.h"
#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/project_files.h"

namespace {

using testing_support::DosLines;
using testing_support::ErrorReport;
using testing_support::kBanner;
using testing_support::kNoOldVersion;
using testing_support::kSetUp;
using textfile::HostCall;

class ErrorReports : public testing_support::DialogueFixture {};

TEST_F(ErrorReports, HostFailuresNameTheStepTheyAroseIn) {
  const std::string kLong(60, 'L');
  const struct {
    const char* what;
    std::string options;
    std::vector<std::string> keys;
    HostCall call;
    int err;
    std::string before;  // the rows between the set-up message and the report
    int code;
    int line;
  } kCases[] = {
      // Three long lines fill the first record, which is written while they are.
      {"disk full writing the chosen lines",
       DosLines({"1", "long lines", "3", kLong, kLong, kLong}),
       {"y"},
       HostCall::kWrite,
       ENOSPC,
       "Do you want long lines? yes\n",
       61,
       2780},
      {"disk full closing the new file",
       DosLines({"0"}),
       {},
       HostCall::kWrite,
       ENOSPC,
       "",
       61,
       2840},
      // The record went out, but the disk may not hold it: the run must not end as a success.
      {"a write error that only the flush reports",
       DosLines({"0"}),
       {},
       HostCall::kSync,
       EIO,
       "",
       72,
       2840},
      // A 53 that is no missing options file gets the general report, not the fatal message.
      {"the new file gone before its rename",
       DosLines({"0"}),
       {},
       HostCall::kRename,
       ENOENT,
       "",
       53,
       2840},
  };
  for (const auto& c : kCases) {
    host.Reset();
    front_end.transcript.clear();
    host.Seed("DIVURAZ.OPT", c.options);
    host.FailNext(c.call, c.err);
    EXPECT_EQ(Run(c.keys), 1) << c.what;
    EXPECT_EQ(front_end.transcript,
              kBanner + kNoOldVersion + kSetUp + c.before + ErrorReport(c.code, c.line))
        << c.what;
    // A new file that failed to be written whole never takes the name, and is removed.
    EXPECT_EQ(host.Names(), (std::vector<std::string>{"DIVURAZ.OPT"})) << c.what;
    EXPECT_TRUE(host.OpenNames().empty()) << c.what;
  }
}

// An exception that is not the trap's own is routed as every failure, from the step it came
// in: no memory is 7 where a file is opened and 14 elsewhere, anything else 51; the files are
// closed and the unfinished one removed as after any report.
TEST_F(ErrorReports, ExceptionsOfTheMachineAreReportedAtTheirStep) {
  const struct {
    const char* what;
    std::function<void(testing_support::FakeHostFile&, testing_support::HookedKeys&)> arrange;
    int code;
    int line;
  } kCases[] = {
      {"no memory to open the batch file",
       [](auto& h, auto&) {
         h.Seed("AE.BAT", "x\r\n");
         h.ThrowNext(HostCall::kOpen, std::make_exception_ptr(std::bad_alloc()));
       },
       7, 2140},
      {"no memory to read the options file",
       [](auto& h, auto&) {
         h.ThrowNext(HostCall::kRead, std::make_exception_ptr(std::bad_alloc()));
       },
       14, 2580},
      {"a host that fails otherwise",
       [](auto& h, auto&) {
         h.ThrowNext(HostCall::kCreate, std::make_exception_ptr(std::runtime_error("broken")));
       },
       51, 2300},
      {"no thread to read the keys with",
       [](auto&, auto& k) {
         k.hook_at = 1;
         k.hook = [] {
           throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         };
       },
       51, 2960},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    front_end.transcript.clear();
    keys = testing_support::HookedKeys();
    keys.ends = true;
    host.Seed("DIVURAZ.OPT", testing_support::ExampleOptions());
    c.arrange(host, keys);
    EXPECT_EQ(Run({"y"}), 1);
    // The report's rows from the error number on: the heading may follow a question's text.
    EXPECT_NE(front_end.transcript.find(ErrorReport(c.code, c.line).substr(18)), std::string::npos)
        << front_end.transcript;
    EXPECT_TRUE(host.OpenNames().empty());
    EXPECT_FALSE(host.Exists("AE.BAT.new"));
  }
}

TEST_F(ErrorReports, DriveFaultOpeningTheBatchFileIsReportedAtItsStep) {
  host.Seed("AE.BAT", DosLines({"ECHO OFF"}));
  host.FailNext(HostCall::kOpen, ENXIO);
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(front_end.transcript, kBanner + ErrorReport(71, 2140));
  EXPECT_EQ(host.Bytes("AE.BAT"), DosLines({"ECHO OFF"}));
}

TEST_F(ErrorReports, DriveFaultOpeningTheOptionsFileGivesTheGeneralReport) {
  host.Seed("AE.BAT", DosLines({"ECHO OFF"}) + "\x1a");
  host.Seed("DIVURAZ.OPT", DosLines({"0"}));
  keys.hook_at = 1;  // while the review question waits
  keys.hook = [this] { host.FailNext(HostCall::kOpen, ENXIO); };
  EXPECT_EQ(Run({"n"}), 1);
  EXPECT_EQ(front_end.transcript, kBanner + testing_support::Shown({"ECHO OFF"}) +
                                      testing_support::kReviewQuestion + "no\n" +
                                      ErrorReport(71, 2580));
  // The declined file is put back as it was.
  EXPECT_EQ(host.Bytes("AE.BAT"), DosLines({"ECHO OFF"}) + "\x1a");
  EXPECT_FALSE(host.Exists("AE.BAK"));
}

TEST_F(ErrorReports, ReportIsRedAndWhiteAndShowsTheKeyLineUntilTheEnd) {
  host.Seed("DIVURAZ.OPT", "");
  EXPECT_EQ(Run({}), 1);
  std::size_t heading = front_end.RowIndex("***** ERROR *****");
  ASSERT_LT(heading + 3, front_end.rows.size());
  EXPECT_EQ(front_end.rows[heading].attributes, std::string(17, '\x04'));
  for (std::size_t row = heading + 1; row <= heading + 3; ++row) {
    const std::string& attributes = front_end.rows[row].attributes;
    EXPECT_EQ(attributes, std::string(attributes.size(), '\x07')) << front_end.rows[row].text;
  }
  // Step 3180 shows the function-key line; the end hides it again.
  ASSERT_EQ(front_end.key_lines.size(), 2u);
  EXPECT_EQ(front_end.key_lines[0].substr(0, 17), "1       2       3");
  EXPECT_EQ(front_end.key_lines[1], std::string(80, '\0'));
  EXPECT_FALSE(host.Exists("AE.BAT"));
}

TEST_F(ErrorReports, CloseFailingInTheReportEndsWithTheTrapsMessage) {
  host.Seed("DIVURAZ.OPT", "");
  host.FailNext(HostCall::kWrite, ENOSPC);  // the first record is written by the close at 3180
  EXPECT_EQ(Run({}), 1);
  std::string report = ErrorReport(62, 2610);
  report.pop_back();  // the end's line end comes after the trap's message
  EXPECT_EQ(front_end.transcript,
            kBanner + kNoOldVersion + kSetUp + report + "\nDisk full in line 3180\n\n");
  EXPECT_TRUE(host.OpenNames().empty());
}

// What the host said of the failure that the run reported, for the one line on standard error
// once the console is given back; nothing for a failure the dialogue answers itself.
TEST_F(ErrorReports, TheHostsReasonIsKeptForStandardError) {
  const struct {
    const char* what;
    std::optional<std::string> options;
    std::function<void(testing_support::FakeHostFile&)> arrange;
    int status;
    std::string line;
  } kCases[] = {
      {"a full disk at the close", DosLines({"0"}),
       [](auto& h) { h.FailNext(HostCall::kWrite, ENOSPC); }, 1,
       "morvantic: AE.BAT.new: cannot write AE.BAT.new: No space left on device (error 61 at "
       "step 2840)\n"},
      {"a drive fault that stays, at 3180 too", DosLines({"0"}),
       [](auto& h) { h.FailEvery(HostCall::kSync, EIO); }, 1,
       "morvantic: AE.BAT.new: cannot sync AE.BAT.new: Input/output error (error 72 at step "
       "3180)\n"},
      {"the new file gone before its rename", DosLines({"0"}),
       [](auto& h) { h.FailNext(HostCall::kRename, ENOENT); }, 1,
       "morvantic: AE.BAT.new: cannot rename AE.BAT.new to AE.BAT: No such file or directory "
       "(error 53 at step 2840)\n"},
      {"a fault that is no host's", "", nullptr, 1, ""},
      {"no options file: the fatal message names it", std::nullopt, nullptr, 1, ""},
      {"no old version, then a success", DosLines({"0"}), nullptr, 0, ""},
  };
  for (const auto& c : kCases) {
    host.Reset();
    if (c.options) host.Seed("DIVURAZ.OPT", *c.options);
    if (c.arrange) c.arrange(host);
    EXPECT_EQ(Run({}), c.status) << c.what;
    EXPECT_EQ(ended.reason, c.line) << c.what;
  }
}

}  // namespace
