// A quit, or a signal by which the host asks the program to end (terminate, hang-up, a timer,
// a CPU limit, a user's signal, a power failure), while a question of the questionnaire
// waits: the break end, the batch file being written closed and removed (it never takes the
// name, as it is not whole), and the terminal's modes as before the run; a quit gives the
// break end's exit status 3, and the program ends by the host's signal itself, so that its
// caller sees the signal. Both with the full screen on a terminal and with the keys and the
// transcript on pipes. Then the signals that are no such request, and a request while a piped
// extended key waits for its scan code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

using testing_support::PtyProgram;
using testing_support::ScratchDir;

const std::string kSecondQuestion =
    testing_support::RowOfQuestion(testing_support::kExampleQuestions[1]);

// What the directory holds after such an end: the options file alone.
const std::vector<std::string> kOnlyTheOptions = {"DIVURAZ.OPT"};

struct Way {
  const char* name;
  std::function<void(PtyProgram&)> act;
  int status;  // 128 + the signal for a run that the signal ended
};

const Way kWays[] = {
    {"Ctrl-\\", [](PtyProgram& p) { p.Type("\x1c"); }, 3},
    {"SIGQUIT", [](PtyProgram& p) { p.Signal(SIGQUIT); }, 3},
    {"SIGTERM", [](PtyProgram& p) { p.Signal(SIGTERM); }, 128 + SIGTERM},
    {"SIGHUP", [](PtyProgram& p) { p.Signal(SIGHUP); }, 128 + SIGHUP},
    // The host's other requests to end: a timer, a CPU limit, a user's signal, a power failure.
    {"SIGALRM", [](PtyProgram& p) { p.Signal(SIGALRM); }, 128 + SIGALRM},
    {"SIGUSR1", [](PtyProgram& p) { p.Signal(SIGUSR1); }, 128 + SIGUSR1},
    {"SIGUSR2", [](PtyProgram& p) { p.Signal(SIGUSR2); }, 128 + SIGUSR2},
    {"SIGPROF", [](PtyProgram& p) { p.Signal(SIGPROF); }, 128 + SIGPROF},
    {"SIGVTALRM", [](PtyProgram& p) { p.Signal(SIGVTALRM); }, 128 + SIGVTALRM},
    {"SIGXCPU", [](PtyProgram& p) { p.Signal(SIGXCPU); }, 128 + SIGXCPU},
    {"SIGPWR", [](PtyProgram& p) { p.Signal(SIGPWR); }, 128 + SIGPWR},
};

TEST(Signals, OnTheTerminalWhileAQuestionWaits) {
  for (const Way& way : kWays) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
    PtyProgram program(testing_support::MorvanticOnTerminal(dir));
    program.Type("y");
    ASSERT_TRUE(program.WaitForText(kSecondQuestion)) << way.name << program.screen().Dump();
    way.act(program);
    EXPECT_EQ(program.WaitForExit(), way.status) << way.name;
    EXPECT_TRUE(program.screen().Shows("*Break*")) << way.name << program.screen().Dump();
    EXPECT_EQ(dir.Names(), kOnlyTheOptions) << way.name;
    testing_support::ExpectTerminalGivenBack(program);
  }
}

// The signals that are no request to end: a crash signal ends the program at once, by the
// same signal, and the ones kept ignored let the run go on, their writes failing instead.
// Either way the terminal comes back as the shell had it.
TEST(Signals, ACrashOrAnIgnoredSignalGivesTheTerminalBack) {
  const struct {
    int signal_number;
    bool crash;
  } kCases[] = {{SIGTRAP, true}, {SIGSYS, true}, {SIGXFSZ, false}, {SIGPIPE, false}};
  for (const auto& c : kCases) {
    const char* name = sigabbrev_np(c.signal_number);
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
    PtyProgram program(testing_support::MorvanticOnTerminal(dir));
    program.Type("y");
    ASSERT_TRUE(program.WaitForText(kSecondQuestion)) << name << program.screen().Dump();
    program.Signal(c.signal_number);
    if (c.crash) {
      EXPECT_EQ(program.WaitForExit(), 128 + c.signal_number) << name;
    } else {
      program.Type("ny");  // the run goes on to its normal end
      EXPECT_EQ(program.WaitForExit(), 0) << name << program.screen().Dump();
    }
    testing_support::ExpectTerminalGivenBack(program);
  }
}

// Keys on a FIFO that the program holds open for reading and writing, so the input never
// ends by itself; the transcript into a file. The terminal around it is only the place the
// signals come from.
TEST(Signals, WithKeysAndTranscriptOnPipesWhileAQuestionWaits) {
  for (const Way& way : kWays) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
    ASSERT_EQ(mkfifo((dir.path() / "keys").c_str(), 0600), 0);
    PtyProgram::Options options = testing_support::MorvanticOnTerminal(dir);
    options.executable = "/bin/sh";
    options.args = {"-c", "exec \"$0\" >out.txt 0<>keys", testing_support::MorvanticPath()};
    PtyProgram program(options);
    int keys = open((dir.path() / "keys").c_str(), O_WRONLY);
    ASSERT_GE(keys, 0);
    ASSERT_EQ(write(keys, "y", 1), 1);
    ASSERT_TRUE(program.WaitUntil([&](const testing_support::VtermScreen&) {
      return dir.Read("out.txt").value_or("").find(kSecondQuestion) != std::string::npos;
    })) << way.name;
    way.act(program);
    EXPECT_EQ(program.WaitForExit(), way.status) << way.name;
    close(keys);
    std::string transcript = dir.Read("out.txt").value_or("");
    EXPECT_TRUE(transcript.ends_with(kSecondQuestion + " \n*Break*\n"))
        << way.name << ": " << transcript;
    EXPECT_FALSE(dir.Exists("AE.BAT")) << way.name;
    EXPECT_FALSE(dir.Exists("AE.BAT.new")) << way.name;
    EXPECT_TRUE(testing_support::SameModes(program.Modes(), program.ModesAtStart())) << way.name;
  }
}

// A request that comes once the files are done, while the program writes its lines on
// standard error (held there by a pipe already full): the program still ends by it. After a
// normal end the new AE.BAT stands, the old one in AE.BAK; after the break end the old one is
// back.
TEST(Signals, ARequestOnceTheFilesAreDoneStillEndsTheRunByIt) {
  const std::string kOld = testing_support::DosLines({"PROMPT $N$G"}) + "\x1a";
  const struct {
    const char* what;
    std::string keys;
    std::string transcript_end;  // the last bytes, which come once the files are done
    bool new_file;
  } kCases[] = {
      {"a new AE.BAT in place", "nnnn", "? no\n\n", true},
      {"the break end", "nn", "*Break*\n", false},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
    dir.Write("AE.BAT", kOld);
    testing_support::RunOptions options;
    options.keys = c.keys;
    options.signal_at_transcript_end = SIGTERM;
    options.transcript_end = c.transcript_end;
    options.deadline = std::chrono::seconds(30);
    testing_support::RunResult run = testing_support::RunMorvantic(dir, options);
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.exit_status, 128 + SIGTERM) << c.what;
    EXPECT_EQ(dir.Read("AE.BAT"),
              c.new_file ? testing_support::WrittenFile({"ECHO OFF", "CLS"}) : kOld)
        << c.what;
    EXPECT_EQ(dir.Read("AE.BAK"), c.new_file ? std::optional(kOld) : std::nullopt) << c.what;
    EXPECT_FALSE(dir.Exists("AE.BAT.new")) << c.what;
  }
}

// A 0 byte on the pipe starts an extended key whose scan code has not come: a terminate
// signal while the program waits for it still ends the run.
TEST(Signals, EndTheRunWhileAnExtendedKeyWaitsForItsScanCode) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
  testing_support::RunOptions options;
  options.keys = std::string(1, '\0');
  options.signal_once_keys_taken = SIGTERM;
  options.deadline = std::chrono::seconds(10);
  testing_support::RunResult run = testing_support::RunMorvantic(dir, options);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 128 + SIGTERM);
  EXPECT_TRUE(run.transcript.ends_with("*Break*\n")) << run.transcript;
}

}  // namespace
