// The fault sweep: every path of the dialogue is run whole, in-process, once for every host
// file call it makes and every class of drive fault, with that one call failing. Whatever
// fails, the run must end as the trap says it ends: the general error report naming the step
// of that call, or, inside a handler or the end sequence, the trap's own message for it; with
// exit status 1, every open file closed exactly once, and no line written to AE.BAT after the
// fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/steps.h"
#include "errortrap/end_request.h"
#include "errortrap/error_code.h"
#include "errortrap/trap.h"
#include "platform/posix/host_errors_posix.h"
#include "run/run_end.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"
#include "support/project_files.h"
#include "textfile/host_file.h"

namespace {

using testing_support::FakeHostFile;

const std::string kOptions = testing_support::ExampleOptions();

struct Path {
  const char* name;
  std::optional<std::string> batch_file;  // AE.BAT before the run
  std::optional<std::string> options;     // DIVURAZ.OPT
  std::vector<std::string> keys;
};

const Path kPaths[] = {
    {"missing", std::nullopt, kOptions, {"y", "n", "y"}},
    {"empty", "", kOptions, {"n", "n", "n"}},
    {"keep", "ECHO OFF\r\nCLS\r\n\x1a", kOptions, {"y"}},
    {"rebuild", "ECHO OFF\r\nPATH C:\\\r\nCLS\r\n", kOptions, {"n", "y", "n", "y"}},
    {"fatal", std::nullopt, std::nullopt, {}},
    {"report", std::nullopt, "2\r\nonly one name\r\n", {}},
};

struct Fault {
  int err;
  const char* name;
};

const Fault kFaults[] = {
    {ENOSPC, "no space"}, {EROFS, "write-protected"}, {ENXIO, "not ready"}, {EIO, "I/O error"}};

// What the program was doing when the failing call came.
struct Moment {
  std::uint16_t line = 0;
  bool in_handler = false;
  bool ending = false;
  textfile::HostCall call{};
};

struct Outcome {
  int status = -1;
  std::string transcript;
  std::string batch_file;
  std::optional<Moment> moment;
  std::size_t calls = 0;
  std::vector<std::string> open_after;
  std::vector<std::string> misuse;
  std::vector<testing_support::LoggedCall> log;
};

Outcome RunPath(const Path& path, std::size_t failing_call, int err,
                const std::function<void(FakeHostFile&)>& arrange = nullptr) {
  FakeHostFile host;
  if (arrange) arrange(host);
  if (path.batch_file) host.Seed("AE.BAT", *path.batch_file);
  if (path.options) host.Seed("DIVURAZ.OPT", *path.options);
  Outcome outcome;
  if (failing_call != 0) {
    host.FailCall(failing_call, err);
    host.on_call = [&](std::size_t number) {
      if (number != failing_call) return;
      const errortrap::Trap& trap = errortrap::TheTrap();
      outcome.moment = Moment{trap.CurrentLine().value, trap.InHandler(), errortrap::EndBegun()};
    };
  }
  testing_support::RecordingFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  keys.keys = path.keys;
  keys.ends = true;
  testing_support::FakeClock clock;
  outcome.status = run::ExitStatusOf(dialogue::RunProgram({&front_end, &keys, &clock, &host}));
  outcome.transcript = front_end.transcript;
  outcome.batch_file = host.Bytes("AE.BAT");
  outcome.calls = host.calls();
  outcome.open_after = host.OpenNames();
  outcome.misuse = host.misuse;
  outcome.log = host.log;
  if (outcome.moment && failing_call <= host.log.size()) {
    outcome.moment->call = host.log[failing_call - 1].call;
  }
  return outcome;
}

// The text of AE.BAT up to its byte 26.
std::string TextOf(const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); }

std::string ReportRow(errortrap::ErrorCode code, std::uint16_t line) {
  return "The error number was  " + std::to_string(code.value) + "  which occured on line number " +
         std::to_string(line) + " \n";
}

std::string TrapRow(errortrap::ErrorCode code, std::uint16_t line) {
  return "\n" + std::string(errortrap::MessageFor(code)) + " in line " + std::to_string(line) +
         "\n";
}

TEST(FaultSweep, EveryHostCallOfEveryPathFailsSoundly) {
  std::size_t runs = 0;
  for (const Path& path : kPaths) {
    const Outcome baseline = RunPath(path, 0, 0);
    ASSERT_TRUE(baseline.open_after.empty()) << path.name;
    const std::string baseline_text = TextOf(baseline.batch_file);
    for (std::size_t k = 1; k <= baseline.calls; ++k) {
      for (const Fault& fault : kFaults) {
        ++runs;
        const Outcome run = RunPath(path, k, fault.err);
        const std::string where = std::string(path.name) + ", host call " + std::to_string(k) +
                                  " fails with " + fault.name;
        SCOPED_TRACE(where);
        ASSERT_TRUE(run.moment) << "the failing call was never made";
        EXPECT_TRUE(run.open_after.empty()) << "files left open";
        EXPECT_TRUE(run.misuse.empty()) << run.misuse.front();

        if (run.moment->call == textfile::HostCall::kDrop) {
          // Giving up a file after a failure reports nothing by design: the run goes on.
          EXPECT_EQ(run.status, baseline.status);
          continue;
        }
        EXPECT_EQ(run.status, 1) << run.transcript;
        const errortrap::ErrorCode code = platform::FromErrno(run.moment->call, fault.err);
        const std::uint16_t line = run.moment->line;
        if (run.moment->in_handler || run.moment->ending) {
          EXPECT_NE(run.transcript.find(TrapRow(code, line)), std::string::npos) << run.transcript;
        } else {
          EXPECT_NE(run.transcript.find("***** ERROR *****\n" + ReportRow(code, line)),
                    std::string::npos)
              << run.transcript;
        }

        // The batch file is the old one untouched, or holds no more than the run without a
        // fault had written by then.
        if (std::string(path.name) == "keep") {
          EXPECT_EQ(run.batch_file, *path.batch_file) << "a kept file was changed";
        } else if (!path.batch_file || run.batch_file != *path.batch_file) {
          const std::string text = TextOf(run.batch_file);
          EXPECT_EQ(baseline_text.compare(0, text.size(), text), 0) << "AE.BAT holds: " << text;
        }
      }
    }
  }
  std::printf("fault sweep: %zu runs\n", runs);
  ::testing::Test::RecordProperty("runs", static_cast<int>(runs));
  EXPECT_GT(runs, 0u);
}

// A drive fault while the batch file is closed at step 2840 leaves it open: the report's close
// at step 3180 tries again. A fault that has cleared by then leaves the whole file; one that
// stays shows as the trap's own message for step 3180, and the end sequence then gives the
// file up after one more try.
TEST(FaultSweep, ADriveFaultAtTheCloseIsTriedAgainAtStep3180) {
  const Path& path = kPaths[0];  // missing: one record, written at the close
  const Outcome baseline = RunPath(path, 0, 0);
  const std::string whole = baseline.batch_file;
  ASSERT_EQ(whole.size(), 128u);
  const struct {
    const char* what;
    textfile::HostCall call;
  } kCalls[] = {{"the last record", textfile::HostCall::kWrite},
                {"the sync", textfile::HostCall::kSync}};
  const Fault kDriveFaults[] = {
      {EROFS, "write-protected"}, {ENXIO, "not ready"}, {EIO, "I/O error"}};
  for (const auto& call : kCalls) {
    auto of_call = [&](const testing_support::LoggedCall& logged) {
      return logged.call == call.call && logged.name == "AE.BAT";
    };
    auto at = std::find_if(baseline.log.begin(), baseline.log.end(), of_call);
    ASSERT_NE(at, baseline.log.end()) << call.what;
    const std::size_t number = static_cast<std::size_t>(at - baseline.log.begin()) + 1;
    for (const Fault& fault : kDriveFaults) {
      SCOPED_TRACE(std::string(call.what) + " fails with " + fault.name);
      const errortrap::ErrorCode code = platform::FromErrno(call.call, fault.err);
      for (bool stays : {false, true}) {
        SCOPED_TRACE(stays ? "the fault stays" : "the fault clears");
        const Outcome run =
            stays ? RunPath(path, 0, 0,
                            [&](FakeHostFile& host) { host.FailEvery(call.call, fault.err); })
                  : RunPath(path, number, fault.err);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.transcript.find("***** ERROR *****\n" + ReportRow(code, 2840)),
                  std::string::npos)
            << run.transcript;
        EXPECT_EQ(run.transcript.find(TrapRow(code, 3180)) != std::string::npos, stays)
            << run.transcript;
        EXPECT_TRUE(run.open_after.empty());
        EXPECT_TRUE(run.misuse.empty()) << run.misuse.front();
        const auto tries = std::count_if(run.log.begin(), run.log.end(), of_call);
        if (stays) {
          EXPECT_EQ(tries, 3) << "2840, 3180 and the end's one more";
          EXPECT_EQ(run.log.back().call, textfile::HostCall::kDrop);
          EXPECT_EQ(run.log.back().name, "AE.BAT");
          // A record never written is not there; one that only failed its sync may be.
          if (call.call == textfile::HostCall::kWrite) {
            EXPECT_EQ(run.batch_file, "");
          }
        } else {
          EXPECT_EQ(tries, 2);
          EXPECT_EQ(run.batch_file, whole);
        }
      }
    }
  }
}

}  // namespace
