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
#include "support/dialogue_texts.h"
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
constexpr int kHangUp = 1;      // and of another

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
// key that answers the first question and the run, which the fixture makes as the run starts.
struct End {
  const char* name;
  std::function<void(FakeHostFile&, testing_support::HookedKeys&, std::size_t,
                     const std::optional<run::RunContext>&)>
      setup;
  std::vector<std::string> answers;  // the keys for the questions
  int status;
  bool written;             // the new AE.BAT took the name
  int end_signal = 0;       // the host's request the run ends by, when it is one
  bool in_the_way = false;  // a leftover AE.BAT.new that is no file refused the create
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
     [](auto& h, auto&, std::size_t, const auto&) { WithOptions(h, kExample); },
     {"n", "n", "n"},
     0,
     true},
    {"the fatal message", [](auto&, auto&, std::size_t, const auto&) {}, {}, 1, false},
    {"an error report",
     [](auto& h, auto&, std::size_t, const auto&) { WithOptions(h, ""); },
     {},
     1,
     false},
    {"the break end: keys used up",
     [](auto& h, auto&, std::size_t, const auto&) { WithOptions(h, kExample); },
     {"y"},
     3,
     false},
    {"an end request",
     [](auto& h, auto& keys, std::size_t first, const auto&) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [] { errortrap::RequestEnd(kTerminate); });
     },
     {"y", "y", "y"},
     3,
     false,
     kTerminate},
    // The caller asked first: a second request while the end undoes the rebuild changes
    // nothing.
    {"two end requests",
     [](auto& h, auto& keys, std::size_t first, const auto& run) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [] { errortrap::RequestEnd(kTerminate); });
       h.on_call = [&run](std::size_t) {
         if (run && run->end.Begun()) errortrap::RequestEnd(kHangUp);
       };
     },
     {"y", "y", "y"},
     3,
     false,
     kTerminate},
    // The close at 3180 fails too: the trap's own message, the end of a failure unhandled.
    {"an unhandled failure",
     [](auto& h, auto&, std::size_t, const auto&) {
       WithOptions(h, "");
       h.FailEvery(HostCall::kWrite, EIO);
     },
     {},
     1,
     false},
    {"out of memory",
     [](auto& h, auto& keys, std::size_t first, const auto&) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [&h] {
         h.ThrowNext(HostCall::kWrite, std::make_exception_ptr(std::bad_alloc()));
       });
     },
     {"n", "n", "n"},
     1,
     false},
    {"the final rename refused",
     [](auto& h, auto& keys, std::size_t first, const auto&) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [&h] { h.FailNext(HostCall::kRename, EIO); });
     },
     {"n", "n", "n"},
     1,
     false},
    // The general report at 2840, not the fatal message of a missing options file.
    {"the new file gone before its rename",
     [](auto& h, auto& keys, std::size_t first, const auto&) {
       WithOptions(h, kExample);
       AtFirstQuestion(keys, first, [&h] { h.FailNext(HostCall::kRename, ENOENT); });
     },
     {"n", "n", "n"},
     1,
     false},
    // After the rename nothing is undone: the failure is reported, and the new file told.
    {"the options file's close refused once the new file has its name",
     [](auto& h, auto&, std::size_t, const auto&) {
       WithOptions(h, kExample);
       h.on_call = [&h](std::size_t) {
         if (!h.log.empty() && h.log.back().call == HostCall::kRename &&
             h.log.back().name == "AE.BAT.new") {
           h.FailNext(HostCall::kClose, EIO);
         }
       };
     },
     {"n", "n", "n"},
     1,
     true},
    // Every later run would be refused alike, so the end names it.
    {"a leftover AE.BAT.new that is no file",
     [](auto& h, auto&, std::size_t, const auto&) {
       WithOptions(h, kExample);
       h.SeedSpecial("AE.BAT.new", textfile::Special::kDirectory);
     },
     {},
     1,
     false,
     0,
     true},
};

class UnfinishedRebuild : public testing_support::DialogueFixture {};

TEST_F(UnfinishedRebuild, EveryEndLeavesTheOldFileOrTheWholeNewOne) {
  for (const Road& road : kRoads) {
    for (bool older : {false, true}) {
      for (const End& end : kEnds) {
        SCOPED_TRACE(std::string(road.name) + (older ? ", an older AE.BAK, " : ", ") + end.name);
        host.Reset();
        errortrap::ResetProcessWideState();  // each run's process is a fresh one
        front_end.transcript.clear();
        keys = testing_support::HookedKeys();
        keys.ends = true;
        if (road.batch_file) host.Seed("AE.BAT", *road.batch_file);
        if (older) host.Seed("AE.BAK", kOlder);
        end.setup(host, keys, road.to_questions.size() + 1, current_run);
        std::vector<std::string> typed = road.to_questions;
        typed.insert(typed.end(), end.answers.begin(), end.answers.end());

        EXPECT_EQ(Run(typed), end.status) << front_end.transcript;
        if (end.end_signal != 0) {
          EXPECT_EQ(ended.end_signal, end.end_signal);
        }

        const bool declined = road.batch_file == kOld;
        std::optional<std::string> batch_file =
            host.Exists("AE.BAT") ? std::optional(host.Bytes("AE.BAT")) : std::nullopt;
        std::optional<std::string> backup =
            host.Exists("AE.BAK") ? std::optional(host.Bytes("AE.BAK")) : std::nullopt;
        EXPECT_EQ(host.Exists("AE.BAT.new"), end.in_the_way);
        EXPECT_TRUE(host.OpenNames().empty());
        EXPECT_EQ(ended.written.has_value(), end.written);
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
        const std::string blocked =
            end.in_the_way ? " (AE.BAT.new is in the way and must be removed)" : "";
        EXPECT_EQ(ended.unfinished_rebuild,
                  (declined ? "morvantic: AE.BAT is as it was before this run"
                            : "morvantic: no AE.BAT was written") +
                      blocked + "\n");
      }
    }
  }
}

// The host's request to end at each call of the end of a run that declined its AE.BAT: of
// the normal end from its last answer on, and of the break end once the keys are used up. The
// run ends by the request every time. Up to the one look just before the rename the rebuild is
// undone, with the break end; from the rename on (the rename included, which the request finds
// under way) the whole new file stands, with the normal end's screen and the word on it.
TEST_F(UnfinishedRebuild, ARequestAtEachCallOfTheEndEndsByItAndLeavesOneWholeFile) {
  struct AtCall {
    std::string call;  // as the fake host logs it
    bool new_file;     // AE.BAT is the new file afterwards, else the old one
  };
  const struct {
    const char* name;
    std::vector<std::string> keys;  // the end begins once the last of them is asked for
    bool ends;                      // the keys used up after them: the break end
    std::vector<AtCall> calls;
  } kEndsOfARun[] = {
      {"the normal end",
       {"n", "n", "n", "n"},
       false,
       {
           {"read DIVURAZ.OPT #5 record 1", false},  // the last option's lines, to the end
           {"write AE.BAT.new #4 record 0", false},
           {"sync AE.BAT.new #4", false},
           {"close AE.BAT.new #4", false},
           {"rename AE.BAT.new AE.BAT", true},
           {"sync directory AE.BAT", true},
           {"close DIVURAZ.OPT #5", true},
       }},
      {"the break end",
       {"n", "n"},
       true,
       {
           {"close DIVURAZ.OPT #5", false},  // the most recently opened first
           {"write AE.BAT.new #4 record 0", false},
           {"sync AE.BAT.new #4", false},
           {"close AE.BAT.new #4", false},
           {"unlink AE.BAT.new", false},
           {"look AE.BAT", false},
           {"rename AE.BAK AE.BAT", false},
       }},
  };
  for (const auto& end : kEndsOfARun) {
    auto arrange = [&] {
      host.Reset();
      errortrap::ResetProcessWideState();
      front_end.transcript.clear();
      keys = testing_support::HookedKeys();
      keys.ends = end.ends;
      host.Seed("AE.BAT", kOld);
      WithOptions(host, kExample);
    };
    // The calls of the end, from a run that nothing asks to end.
    std::size_t before_end = 0;
    arrange();
    keys.hook_at = end.keys.size() + (end.ends ? 1 : 0);
    keys.hook = [&] { before_end = host.calls(); };
    Run(end.keys);
    std::vector<std::string> logged;
    for (std::size_t at = before_end; at < host.log.size(); ++at) {
      logged.push_back(testing::PrintToString(host.log[at]));
    }
    std::vector<std::string> expected;
    for (const AtCall& at : end.calls) expected.push_back(at.call);
    ASSERT_EQ(logged, expected) << end.name;

    for (std::size_t at = 0; at < end.calls.size(); ++at) {
      const AtCall& call = end.calls[at];
      SCOPED_TRACE(std::string(end.name) + ", at " + call.call);
      arrange();
      const std::size_t number = before_end + at + 1;  // the fake counts calls from 1
      host.on_call = [number](std::size_t made) {
        if (made == number) errortrap::RequestEnd(kTerminate);
      };
      EXPECT_EQ(Run(end.keys), 3);  // where the process cannot end by the request itself
      EXPECT_EQ(ended.outcome, run::Outcome::kEndRequested);
      EXPECT_EQ(ended.end_signal, kTerminate);
      EXPECT_EQ(host.Bytes("AE.BAT"), call.new_file ? kNew : kOld);
      EXPECT_EQ(host.Exists("AE.BAK"), call.new_file);
      EXPECT_FALSE(host.Exists("AE.BAT.new"));
      EXPECT_EQ(ended.written.has_value(), call.new_file);
      EXPECT_EQ(front_end.transcript.find("*Break*") == std::string::npos, call.new_file)
          << front_end.transcript;
      EXPECT_EQ(ended.unfinished_rebuild,
                call.new_file ? "" : "morvantic: AE.BAT is as it was before this run\n");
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

// A way out whose messages find no memory left to be shown: the end sequence runs all the
// same, and the rebuild is undone.
TEST(UnfinishedRebuildWithoutMemory, AMessageThatCannotBeShownStillEndsTheRun) {
  // Throws at the end of each row of the text given, as a display that cannot grow its output.
  struct NoMemoryForARow : testing_support::RowsFrontEnd {
    void LineEnded() override {
      if (current.text == row) {
        ++thrown;
        throw std::bad_alloc();
      }
      RowsFrontEnd::LineEnded();
    }
    std::string row;
    int thrown = 0;
  };
  const struct {
    const char* what;
    std::string options;  // the example, whose first question uses up the keys; empty: 62
    std::string row;      // whose end finds no memory, each time it is to end
    int status;
  } kCases[] = {
      // The break end's message begins by ending the question's row.
      {"the break end's message", testing_support::ExampleOptions(),
       testing_support::kExampleQuestions[0], 3},
      {"the end's line end after it", testing_support::ExampleOptions(), "*Break*", 3},
      // The report's close at 3180 fails, and again as the end closes the file.
      {"an unhandled failure's message, before the end and in it", "",
       "Disk Media Error in line 3180", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeHostFile host;
    host.Seed("AE.BAT", kOld);
    WithOptions(host, c.options);
    if (c.options.empty()) host.FailEvery(HostCall::kWrite, EIO);
    NoMemoryForARow front_end;
    front_end.row = c.row;
    testing_support::HookedKeys keys;
    keys.keys = {"n"};
    keys.ends = true;
    testing_support::FakeClock clock;
    run::RunEnd ended = dialogue::RunProgram({&front_end, &keys, &clock, &host});
    EXPECT_GT(front_end.thrown, 0);
    EXPECT_EQ(run::ExitStatusOf(ended), c.status);
    EXPECT_EQ(host.Bytes("AE.BAT"), kOld);
    EXPECT_FALSE(host.Exists("AE.BAT.new"));
    EXPECT_TRUE(host.OpenNames().empty());
    EXPECT_EQ(ended.unfinished_rebuild, "morvantic: AE.BAT is as it was before this run\n");
  }
}

// When the old file cannot have its name back, it stays where it is safe, and the line says
// where and why.
TEST_F(UnfinishedRebuild, AnOldFileThatCannotComeBackIsInTheBackup) {
  host.Seed("AE.BAT", kOld);
  WithOptions(host, "");
  // The backup at 2520 goes through; the renames of the end do not.
  bool armed = false;
  host.on_call = [this, &armed](std::size_t) {
    if (!armed && current_run && current_run->end.Begun()) {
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
