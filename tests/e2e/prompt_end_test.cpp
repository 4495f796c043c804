// A request to end is honoured whatever the program is doing: writing to an output that nobody
// reads, sounding a long run of beeps, scanning one endless line. Each of these would go on far
// longer than any test waits, so a run that ends at all has honoured the request; the test
// waits for conditions, never for a time. And a closed standard stream is as good as one on
// /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"

namespace {

using namespace std::chrono_literals;
using testing_support::DosLines;
using testing_support::RunIn;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;

// How long a test waits at most for the program to get somewhere: only a fault takes that long.
constexpr auto kPatience = 60s;

// The program started in `dir` with its standard streams on the descriptors given; the test
// goes on while it runs.
pid_t Start(const ScratchDir& dir, int in, int out, int err) {
  return testing_support::StartChild({.program = testing_support::MorvanticPath(),
                                      .directory = dir.path(),
                                      .in = in,
                                      .out = out,
                                      .err = err});
}

bool StillRunning(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// Waits until `holds`; false when the program ended first or never got there.
bool AwaitWhileRunning(pid_t pid, const std::function<bool()>& holds) {
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (holds()) return true;
    if (!StillRunning(pid)) return false;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The exit status, 128 + the signal that ended it, or -1 for a program still running when the
// patience ran out (it is then killed).
int WaitForEnd(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(1ms);
  }
  return testing_support::ExitStatusOf(status);
}

// A figure the system keeps of the running program in /proc/<pid>/<file>: the value after
// `name`, or -1.
long long ProcFigure(pid_t pid, const std::string& file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string key;
  long long value = -1;
  while (in >> key >> value) {
    if (key == name) return value;
  }
  return -1;
}

// Whether the program is asleep in the system, waiting on something.
bool Waiting(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t after_name = stat.rfind(") ");
  return after_name != std::string::npos && stat.compare(after_name + 2, 1, "S") == 0;
}

// Asks the program to end once it is busy as `busy` tells, and expects it to end: with the
// break end's status for a quit, by the signal itself for the others.
void ExpectEndsWhenAsked(pid_t pid, int signal_number, const std::function<bool()>& busy,
                         const char* busy_with) {
  ASSERT_TRUE(AwaitWhileRunning(pid, busy)) << "never busy " << busy_with;
  kill(pid, signal_number);
  EXPECT_EQ(WaitForEnd(pid), signal_number == SIGQUIT ? 3 : 128 + signal_number)
      << "asked to end while " << busy_with;
}

// Options with long names, so that the questions fill a small pipe long before they end.
std::string ManyLongOptions(int count) {
  std::vector<std::string> lines = {std::to_string(count)};
  for (int at = 1; at <= count; ++at) lines.push_back(std::string(200, 'a') + std::to_string(at));
  for (int at = 1; at <= count; ++at) {
    lines.emplace_back("1");
    lines.push_back("REM " + std::to_string(at));
  }
  return DosLines(lines);
}

TEST(EndRequest, WithTheTranscriptOnAPipeNobodyReads) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", ManyLongOptions(50));
    int keys[2], out[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(pipe(out), 0);
    ASSERT_GT(fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
    ASSERT_EQ(write(keys[1], std::string(50, 'y').data(), 50), 50);
    int err = open("/dev/null", O_WRONLY);
    pid_t pid = Start(dir, keys[0], out[1], err);
    close(keys[0]);
    close(err);
    // The test keeps a writing end of the transcript pipe, to see when it takes no more.
    auto stuck = [&] {
      pollfd room{out[1], POLLOUT, 0};
      return poll(&room, 1, 0) == 0 && Waiting(pid);
    };
    ExpectEndsWhenAsked(pid, signal_number, stuck, "writing to a full pipe");
    close(out[1]);
    close(keys[1]);
    close(out[0]);
    // The batch file being written was not whole, so it never took the name.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
  }
}

// Lines of beeps that would sound for hours; the first beep shows what was printed before it.
TEST(EndRequest, DuringARunOfBeeps) {
  ScratchDir dir;
  std::string batch;
  for (int line = 0; line < 40; ++line) batch += DosLines({"ECHO " + std::string(200, '\a')});
  batch += "\x1a";
  dir.Write("AE.BAT", batch);
  RunOptions options;
  options.keys = "y";
  options.signal_at_first_output = SIGTERM;
  options.deadline = kPatience;
  RunResult run = RunMorvantic(dir, options);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 128 + SIGTERM);
  EXPECT_TRUE(run.transcript.ends_with("\n*Break*\n")) << run.transcript;
  EXPECT_EQ(dir.Read("AE.BAT"), batch);
}

// One line of a terabyte of zero bytes, which the reader drops one by one: a file with a hole,
// so that it costs no disk. The program is asked to end once it has read well into the line.
TEST(EndRequest, WhileOneEndlessLineIsScanned) {
  ScratchDir dir;
  {
    int fd = open((dir.path() / "AE.BAT").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ECHO\r\n", 6), 6);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0);
    close(fd);
  }
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  int out = open("/dev/null", O_WRONLY);
  pid_t pid = Start(dir, keys[0], out, out);
  close(keys[0]);
  close(out);
  auto deep_in_the_line = [pid] { return ProcFigure(pid, "io", "rchar:") > (4LL << 20); };
  ExpectEndsWhenAsked(pid, SIGTERM, deep_in_the_line, "scanning the line");
  close(keys[1]);
}

// A closed standard stream is opened on /dev/null first thing, so the run is the one that
// /dev/null gives: with input closed, the break end at the first wait for a key.
TEST(ClosedStandardStreams, RunAsOnDevNull) {
  const struct {
    const char* closed;
    const char* on_dev_null;
  } kCases[] = {
      {"<&-", "</dev/null"},
      {">&-", ">/dev/null"},
      {"2>&-", "2>/dev/null"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.closed);
    RunResult runs[2];
    std::string batch[2];
    for (int at = 0; at < 2; ++at) {
      ScratchDir dir;
      dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
      RunOptions options;
      options.keys = "y";
      options.deadline = 10s;
      options.args = {"-c", std::string("exec \"$0\" ") + (at == 0 ? c.closed : c.on_dev_null),
                      testing_support::MorvanticPath()};
      runs[at] = RunIn(dir, "/bin/sh", options);
      batch[at] = dir.Read("AE.BAT").value_or("");
    }
    EXPECT_FALSE(runs[0].timed_out);
    EXPECT_EQ(runs[0].exit_status, runs[1].exit_status);
    EXPECT_EQ(runs[0].transcript, runs[1].transcript);
    EXPECT_EQ(runs[0].errors, runs[1].errors);
    EXPECT_EQ(batch[0], batch[1]);
  }
  // The closed input: the break end at the first question, and no AE.BAT.
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", testing_support::ExampleOptions());
  RunOptions options;
  options.deadline = 10s;
  options.args = {"-c", "exec \"$0\" <&-", testing_support::MorvanticPath()};
  RunResult run = RunIn(dir, "/bin/sh", options);
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_TRUE(run.transcript.ends_with("Do you want a standard prompt? \n*Break*\n"))
      << run.transcript;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
}

}  // namespace
