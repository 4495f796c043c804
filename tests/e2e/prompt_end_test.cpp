// A request to end is honoured within moments whatever the program is doing: writing to an
// output that nobody reads, sounding a long run of beeps, scanning one endless line. The files
// are closed as every break end closes them. And a closed standard stream is as good as one on
// /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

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

// The program started in `dir` with its standard streams on the descriptors given; the test
// goes on while it runs.
pid_t Start(const ScratchDir& dir, int in, int out, int err) {
  const std::string program = testing_support::MorvanticPath();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status, or -1 when the program is still running after `limit` (it is then killed).
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
}

bool StillRunning(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// Lets the program get into what it is doing, asks it to end, and expects it to end well
// before the work itself would have ended: with the break end's status for a quit, by the
// signal itself for the others.
void ExpectEndsPromptly(pid_t pid, int signal_number, const char* busy_with) {
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(StillRunning(pid)) << "not busy " << busy_with << " any more";
  auto asked = std::chrono::steady_clock::now();
  kill(pid, signal_number);
  EXPECT_EQ(WaitFor(pid, 20s), signal_number == SIGQUIT ? 3 : 128 + signal_number);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
}

// Options with long names, so that the questions fill a small pipe long before they end.
std::string ManyLongOptions(int count) {
  std::vector<std::string> lines = {std::to_string(count)};
  for (int at = 1; at <= count; ++at) lines.push_back(std::string(200, 'a') + std::to_string(at));
  for (int at = 1; at <= count; ++at) {
    lines.emplace_back("1");
    lines.push_back("REM " + std::to_string(at));
  }
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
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
    close(out[1]);
    close(err);
    ExpectEndsPromptly(pid, signal_number, "with an output that nobody reads");
    close(keys[1]);
    close(out[0]);
    // The batch file being written was not whole, so it never took the name.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
  }
}

TEST(EndRequest, DuringARunOfBeeps) {
  ScratchDir dir;
  const std::string batch = DosLines({"ECHO " + std::string(200, '\a')}) + "\x1a";
  dir.Write("AE.BAT", batch);
  RunOptions options;
  options.keys = "y";
  options.signal_at_first_output = SIGTERM;  // the first beep shows what was printed before
  options.deadline = 30s;
  auto started = std::chrono::steady_clock::now();
  RunResult run = RunMorvantic(dir, options);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(run.exit_status, 128 + SIGTERM);
  EXPECT_TRUE(run.transcript.ends_with("\n*Break*\n")) << run.transcript;
  EXPECT_EQ(dir.Read("AE.BAT"), batch);
}

// One line of two gigabytes of zero bytes, which the reader drops one by one: a file with a
// hole, so that it costs no disk.
TEST(EndRequest, WhileOneEndlessLineIsScanned) {
  ScratchDir dir;
  {
    int fd = open((dir.path() / "AE.BAT").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ECHO\r\n", 6), 6);
    ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);
    close(fd);
  }
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  int out = open("/dev/null", O_WRONLY);
  pid_t pid = Start(dir, keys[0], out, out);
  close(keys[0]);
  close(out);
  ExpectEndsPromptly(pid, SIGTERM, "scanning the line");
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
