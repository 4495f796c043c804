// The fault sweep: every path of the dialogue is run whole, in-process, once for every host
// file call it makes and every class of drive fault, with that one call failing. Whatever
// fails, the run must end as the trap says it ends: the general error report naming the step
// of that call, or, inside a handler or the end sequence, the trap's own message for it; with
// exit status 1 and every open file closed exactly once. Two calls are no failure of the run:
// the sync of the directory once the new AE.BAT stands, and the end's undoing of a rebuild it
// did not finish, which the line on standard error tells of. And AE.BAT is all or nothing: the
// old file, or none with the old one in AE.BAK, or the whole new file; never part of one.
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
  std::optional<std::string> batch_file;
  std::optional<std::string> backup;
  bool unfinished_left = false;
  std::string rebuild_line;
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
  testing_support::RecordingFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  keys.keys = path.keys;
  keys.ends = true;
  testing_support::FakeClock clock;
  run::RunContext run({&front_end, &keys, &clock, &host});
  if (failing_call != 0) {
    host.FailCall(failing_call, err);
    host.on_call = [&](std::size_t number) {
      if (number != failing_call) return;
      const errortrap::Trap& trap = run.trap;
      outcome.moment = Moment{trap.CurrentLine().value, trap.InHandler(), run.end.Begun()};
    };
  }
  const run::RunEnd ended = dialogue::RunProgram(run);
  outcome.status = run::ExitStatusOf(ended);
  outcome.rebuild_line = ended.unfinished_rebuild;
  outcome.transcript = front_end.transcript;
  if (host.Exists("AE.BAT")) outcome.batch_file = host.Bytes("AE.BAT");
  if (host.Exists("AE.BAK")) outcome.backup = host.Bytes("AE.BAK");
  outcome.unfinished_left = host.Exists("AE.BAT.new");
  outcome.calls = host.calls();
  outcome.open_after = host.OpenNames();
  outcome.misuse = host.misuse;
  outcome.log = host.log;
  if (outcome.moment && failing_call <= host.log.size()) {
    outcome.moment->call = host.log[failing_call - 1].call;
  }
  return outcome;
}

// The end's undoing of a rebuild: the unfinished file removed, the old one renamed back.
bool UndoesARebuild(const Moment& moment) {
  return moment.ending &&
         (moment.call == textfile::HostCall::kUnlink ||
          moment.call == textfile::HostCall::kRename || moment.call == textfile::HostCall::kLook);
}

// AE.BAT all or nothing, and the user's file in AE.BAT or AE.BAK.
void ExpectAllOrNothing(const Path& path, const Outcome& baseline, const Outcome& run) {
  const bool old_kept = run.batch_file == path.batch_file;
  const bool whole_new = baseline.status == 0 && run.batch_file == baseline.batch_file;
  EXPECT_TRUE(old_kept || whole_new || !run.batch_file)
      << "AE.BAT is part of a file: " << *run.batch_file;
  if (path.batch_file && !path.batch_file->empty() && !old_kept) {
    EXPECT_EQ(run.backup, path.batch_file) << "the user's AE.BAT is in no file";
  }
}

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

        ExpectAllOrNothing(path, baseline, run);
        EXPECT_FALSE(run.unfinished_left && run.log[k - 1].name != "AE.BAT.new")
            << "AE.BAT.new left behind";
        if (run.moment->call == textfile::HostCall::kDrop) {
          // Giving up a file after a failure reports nothing by design: the run goes on.
          EXPECT_EQ(run.status, baseline.status);
          continue;
        }
        if (run.moment->call == textfile::HostCall::kSyncDirectory || UndoesARebuild(*run.moment)) {
          // The new AE.BAT stands, or the run was ending anyway: the screen and the status are
          // the run's without the fault, and standard error tells what was left.
          EXPECT_EQ(run.status, baseline.status);
          EXPECT_EQ(run.transcript, baseline.transcript);
          EXPECT_NE(run.rebuild_line, baseline.rebuild_line);
          continue;
        }
        EXPECT_EQ(run.status, 1) << run.transcript;
        const errortrap::ErrorCode code =
            textfile::NumberFor(run.moment->call, platform::FaultOf(fault.err).kind);
        const std::uint16_t line = run.moment->line;
        if (run.moment->in_handler || run.moment->ending) {
          EXPECT_NE(run.transcript.find(TrapRow(code, line)), std::string::npos) << run.transcript;
        } else {
          EXPECT_NE(run.transcript.find("***** ERROR *****\n" + ReportRow(code, line)),
                    std::string::npos)
              << run.transcript;
        }
        if (std::string(path.name) == "keep") {
          EXPECT_EQ(run.batch_file, path.batch_file) << "a kept file was changed";
        }
      }
    }
  }
  std::printf("fault sweep: %zu runs\n", runs);
  ::testing::Test::RecordProperty("runs", static_cast<int>(runs));
  EXPECT_GT(runs, 0u);
}

// A drive fault while the batch file is closed at step 2840 leaves it open: the report's close
// at step 3180 tries again. A fault that stays shows as the trap's own message for step 3180,
// and the end sequence then gives the file up after one more try. Either way step 2840 did not
// finish, so the new file never takes the name: there is no AE.BAT after either.
TEST(FaultSweep, ADriveFaultAtTheCloseIsTriedAgainAtStep3180) {
  const Path& path = kPaths[0];  // missing: one record, written at the close
  const Outcome baseline = RunPath(path, 0, 0);
  ASSERT_EQ(baseline.batch_file.value_or("").size(), 128u);
  const struct {
    const char* what;
    textfile::HostCall call;
  } kCalls[] = {{"the last record", textfile::HostCall::kWrite},
                {"the sync", textfile::HostCall::kSync}};
  const Fault kDriveFaults[] = {
      {EROFS, "write-protected"}, {ENXIO, "not ready"}, {EIO, "I/O error"}};
  for (const auto& call : kCalls) {
    auto of_call = [&](const testing_support::LoggedCall& logged) {
      return logged.call == call.call && logged.name == "AE.BAT.new";
    };
    auto at = std::find_if(baseline.log.begin(), baseline.log.end(), of_call);
    ASSERT_NE(at, baseline.log.end()) << call.what;
    const std::size_t number = static_cast<std::size_t>(at - baseline.log.begin()) + 1;
    for (const Fault& fault : kDriveFaults) {
      SCOPED_TRACE(std::string(call.what) + " fails with " + fault.name);
      const errortrap::ErrorCode code =
          textfile::NumberFor(call.call, platform::FaultOf(fault.err).kind);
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
        EXPECT_EQ(tries, stays ? 3 : 2) << "2840, 3180 and, while it stays, the end's one more";
        if (stays) {
          EXPECT_EQ(std::find_if(run.log.rbegin(), run.log.rend(),
                                 [](const auto& logged) { return logged.name == "AE.BAT.new"; })
                        ->call,
                    textfile::HostCall::kUnlink);
        }
        EXPECT_EQ(run.batch_file, std::nullopt);
        EXPECT_FALSE(run.unfinished_left);
        EXPECT_EQ(run.rebuild_line, "morvantic: no AE.BAT was written\n");
      }
    }
  }
}

}  // namespace
