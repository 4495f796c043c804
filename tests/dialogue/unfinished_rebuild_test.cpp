// Every way a rebuild of AE.BAT can end, on each road into it (no AE.BAT, an empty one, one
// declined with N), with and without an older AE.BAK: the files afterwards and the line on
// standard error. Only a run that reaches the end of step 2840 leaves a new AE.BAT; every other
// end leaves AE.BAT as it was before the run, or none when there was none worth keeping.
#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "run/program.h"
#include "support/dialogue_fixture.h"
#include "support/dos_text.h"
#include "support/project_files.h"

namespace {

using testing_support::DosLines;
using testing_support::FakeHostFile;
using textfile::HostCall;

const std::string kOld = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";
const std::string kOlder = "an older backup";
const std::string kNew = testing_support::WrittenFile({"ECHO OFF", "CLS"});
constexpr int kTerminate = 15;  // the host's number of a request to end

struct Road {
  const char* name;
  std::optional<std::string> batch_file;  // AE.BAT before the run
  std::vector<std::string> to_questions;  // the keys before the first question
};

const Road kRoads[] = {
    {"missing", std::nullopt, {}},
    {"empty", "", {}},
    {"declined", kOld, {"n"}},
};

// How a run ends once it is in the questionnaire; `setup` arranges it, given the number of the
// key that answers the first question.
struct End {
  const char* name;
  std::function<void(FakeHostFile&, testing_support::HookedKeys&, std::size_t)> setup;
  std::vector<std::string> answers;  // the keys for the questions
  int status;
  bool written;  // the new AE.BAT took the name
};

void WithOptions(FakeHostFile& host, const std::string& options) {
  host.Seed("DIVURAZ.OPT", options);
}

// At the key that answers the first question, once the old file is set aside.
void AtFirstQuestion(testing_support::HookedKeys& keys, std::size_t first,
                     std::function<void()> act) {
  keys.hook_at = first;
  keys.hook = std::move(act);
}

const std::string kExample = testing_support::ExampleOptions();

const End kEnds[] = {
    {"written",
     [](auto& h, auto&, std::size_t) { WithOptions(h, kExample); },
     {"n", "n", "n"},
     0,
     true},
    {"the fatal message", [](auto&, auto&, std::size_t) {}, {}, 1, false},
    {"an error report", [](auto& h, auto&, std::size_t) { WithOptions(h, ""); }, {}, 1, false},
    {"the break end: keys used up",
     [](auto& h, auto&, std::size_t) { WithOptions(h, kExample); },
     {"y"},
     3,
     false},
    {"an end request",
     [](auto& h, auto& keys, std::size_t first) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [] { errortrap::RequestEnd(kTerminate); });
     },
     {"y", "y", "y"},
     3,
     false},
    // The close at 3180 fails too: the trap's own message, the end of a failure unhandled.
    {"an unhandled failure",
     [](auto& h, auto&, std::size_t) {
       WithOptions(h, "");
       h.FailEvery(HostCall::kWrite, EIO);
     },
     {},
     1,
     false},
    {"out of memory",
     [](auto& h, auto& keys, std::size_t first) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [&h] {
         h.ThrowNext(HostCall::kWrite, std::make_exception_ptr(std::bad_alloc()));
       });
     },
     {"n", "n", "n"},
     1,
     false},
    {"the final rename refused",
     [](auto& h, auto& keys, std::size_t first) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [&h] { h.FailNext(HostCall::kRename, EIO); });
     },
     {"n", "n", "n"},
     1,
     false},
};

class UnfinishedRebuild : public testing_support::DialogueFixture {};

TEST_F(UnfinishedRebuild, EveryEndLeavesTheOldFileOrTheWholeNewOne) {
  for (const Road& road : kRoads) {
    for (bool older : {false, true}) {
      for (const End& end : kEnds) {
        SCOPED_TRACE(std::string(road.name) + (older ? ", an older AE.BAK, " : ", ") + end.name);
        host.Reset();
        errortrap::ResetEndRequest();  // each run's process is a fresh one
        front_end.transcript.clear();
        keys = testing_support::HookedKeys();
        keys.ends = true;
        if (road.batch_file) host.Seed("AE.BAT", *road.batch_file);
        if (older) host.Seed("AE.BAK", kOlder);
        end.setup(host, keys, road.to_questions.size() + 1);
        std::vector<std::string> typed = road.to_questions;
        typed.insert(typed.end(), end.answers.begin(), end.answers.end());

        EXPECT_EQ(Run(typed), end.status) << front_end.transcript;

        const bool declined = road.batch_file == kOld;
        std::optional<std::string> batch_file =
            host.Exists("AE.BAT") ? std::optional(host.Bytes("AE.BAT")) : std::nullopt;
        std::optional<std::string> backup =
            host.Exists("AE.BAK") ? std::optional(host.Bytes("AE.BAK")) : std::nullopt;
        EXPECT_FALSE(host.Exists("AE.BAT.new"));
        EXPECT_TRUE(host.OpenNames().empty());
        if (end.written) {
          EXPECT_EQ(batch_file, kNew);
          EXPECT_EQ(backup, declined ? std::optional(kOld)
                                     : (older ? std::optional(kOlder) : std::nullopt));
          EXPECT_EQ(ended.unfinished_rebuild, "");
          continue;
        }
        // N replaced the older backup, which does not come back.
        EXPECT_EQ(batch_file, declined ? std::optional(kOld) : std::nullopt);
        EXPECT_EQ(backup, older && !declined ? std::optional(kOlder) : std::nullopt);
        EXPECT_EQ(ended.unfinished_rebuild, declined
                                                ? "morvantic: AE.BAT is as it was before this run\n"
                                                : "morvantic: no AE.BAT was written\n");
      }
    }
  }
}

// A request that came after the handlers were in place but before the first step is not
// forgotten by the start: the run ends at its first step, with nothing touched.
TEST_F(UnfinishedRebuild, AnEndAskedForBeforeTheFirstStepEndsTheRunThere) {
  host.Seed("AE.BAT", kOld);
  host.Seed("AE.BAK", kOlder);
  WithOptions(host, testing_support::ExampleOptions());
  bool asked = false;
  AtFirstQuestion(keys, 1, [&asked] { asked = true; });
  errortrap::RequestEnd(kTerminate);
  EXPECT_EQ(Run({"n", "n", "n", "n"}), 3);
  EXPECT_FALSE(asked);
  EXPECT_EQ(ended.outcome, run::Outcome::kEndRequested);
  EXPECT_EQ(ended.end_signal, kTerminate);
  EXPECT_EQ(host.Bytes("AE.BAT"), kOld);
  EXPECT_EQ(host.Bytes("AE.BAK"), kOlder);
}

// When the old file cannot have its name back, it stays where it is safe, and the line says
// where and why.
TEST_F(UnfinishedRebuild, AnOldFileThatCannotComeBackIsInTheBackup) {
  host.Seed("AE.BAT", kOld);
  WithOptions(host, "");
  // The backup at 2520 goes through; the renames of the end do not.
  bool armed = false;
  host.on_call = [this, &armed](std::size_t) {
    if (!armed && errortrap::EndBegun()) {
      armed = true;
      host.FailEvery(HostCall::kRename, EIO);
    }
  };
  EXPECT_EQ(Run({"n"}), 1);
  EXPECT_FALSE(host.Exists("AE.BAT"));
  EXPECT_EQ(host.Bytes("AE.BAK"), kOld);
  EXPECT_FALSE(host.Exists("AE.BAT.new"));
  EXPECT_EQ(ended.unfinished_rebuild,
            "morvantic: the old AE.BAT is in AE.BAK: cannot rename AE.BAK to AE.BAT: "
            "Input/output error\n");
}

// The new file stands once it has its name; the directory's sync after it can only be told of.
TEST_F(UnfinishedRebuild, ADirectoryThatCannotBeSyncedLeavesTheNewFileStanding) {
  WithOptions(host, testing_support::ExampleOptions());
  host.FailNext(HostCall::kSyncDirectory, EIO);
  EXPECT_EQ(Run({"n", "n", "n"}), 0);
  EXPECT_EQ(host.Bytes("AE.BAT"), kNew);
  EXPECT_EQ(ended.unfinished_rebuild,
            "morvantic: AE.BAT is written, but a power cut now could undo its new name: cannot "
            "sync the directory entry of AE.BAT: Input/output error\n");
}

}  // namespace
