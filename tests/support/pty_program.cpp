/*
 * Runs a program on a pseudo-terminal and feeds what it writes into an emulated screen that tests
 * can question. The program is either a direct child leading its own session, or a job under a
 * small forked shell that talks to the test over two pipes. Pump moves output from the terminal to
 * the screen and notices the exit, and the waits are built on it, so the screen advances only
 * while a test is calling in here. The expectations at the end check cell colours and that the
 * terminal's modes came back.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/child_process.h"

namespace testing_support {
namespace {

// Variables of the test's own environment that the sanitizers and the loader need.
constexpr const char* kPassedThrough[] = {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                                          "LD_LIBRARY_PATH"};

// The job shell's commands and answers, one byte each.
constexpr char kBackground = 'b';
constexpr char kForeground = 'f';
constexpr char kDone = 'd';
constexpr char kStopped = 's';

// Global because a signal handler takes no context; set only in the forked shell, before its
// handler is installed.
int child_changed = -1;  // the job shell's pipe, written when its job changes state

// Turns SIGCHLD into a readable byte, so the shell's poll can wait for job changes and commands
// together. The byte is the terminating zero of the empty string. If the pipe is full the write
// fails harmlessly, since the bytes already there will wake the poll.
extern "C" void OnChildChanged(int) {
  int saved_errno = errno;
  [[maybe_unused]] ssize_t n = write(child_changed, "", 1);
  errno = saved_errno;
}

// A shell as far as job control goes: it leads the terminal's session, runs the program as a
// job in a process group of its own in the foreground, takes the terminal back when the job
// stops and answers `kStopped`, does `bg` and `fg` when told and answers `kDone`, and ends
// with the job's status (128 + the signal that ended it). Its first answer is the job's pid.
[[noreturn]] void RunJobShell(int slave, int commands, int answers, const Child& program) {
  // With SIGTTOU ignored, the shell can call tcsetpgrp while it is itself in the background
  // without being stopped.
  for (int signal_number : {SIGTTOU, SIGTTIN, SIGTSTP}) signal(signal_number, SIG_IGN);
  int changed[2];
  // Non-blocking at both ends: the handler can't hang on a full pipe, and the draining loop ends
  // once the pipe is empty.
  if (pipe2(changed, O_NONBLOCK | O_CLOEXEC) != 0) _exit(125);
  child_changed = changed[1];
  struct sigaction on_child {};
  on_child.sa_handler = OnChildChanged;
  sigemptyset(&on_child.sa_mask);
  on_child.sa_flags = SA_RESTART;
  // Installed before the fork, so even a job that ends at once is noticed.
  sigaction(SIGCHLD, &on_child, nullptr);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(slave, getpgrp());  // as the shell does too: whichever comes first
    program.Become();
  }
  setpgid(job, job);
  tcsetpgrp(slave, job);
  [[maybe_unused]] ssize_t told = write(answers, &job, sizeof job);
  for (;;) {
    pollfd waits[2] = {{commands, POLLIN, 0}, {changed[0], POLLIN, 0}};
    // SA_RESTART does not cover poll: SIGCHLD interrupts it, and the next round finds the
    // handler's byte.
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents != 0) {
      char bytes[16];
      while (read(changed[0], bytes, sizeof bytes) > 0) {
      }
      int status = 0;
      pid_t seen = 0;
      // Signals can merge, so one wake-up may stand for several changes; WUNTRACED makes stops
      // reported as well as exits.
      while ((seen = waitpid(job, &status, WNOHANG | WUNTRACED)) == job) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(ExitStatusOf(status));
        if (WIFSTOPPED(status)) {
          // The terminal is taken back before the answer, so a test that has read it finds the
          // shell in the foreground.
          tcsetpgrp(slave, getpgrp());
          told = write(answers, &kStopped, 1);
        }
      }
    }
    if (waits[0].revents != 0) {
      char command = 0;
      if (read(commands, &command, 1) != 1) _exit(124);  // the test has gone
      // The terminal changes hands before SIGCONT, so the job is already in the foreground when it
      // wakes. Any other command skips this and continues the job in the background.
      if (command == kForeground) tcsetpgrp(slave, job);
      kill(-job, SIGCONT);
      told = write(answers, &kDone, 1);
    }
  }
}

}  // namespace

PtyProgram::PtyProgram(const Options& options) : screen_(options.rows, options.cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  tcgetattr(slave_, &modes_at_start_);
  // Lets Pump read until nothing is left, and lets Type turn to pumping when the terminal takes no
  // more.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  std::vector<std::string> environment = options.environment;
  for (const char* name : kPassedThrough) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  // Run as a job, the program is in the shell's session; else the session is its own.
  const Child program({.program = options.executable,
                       .args = options.args,
                       .directory = options.directory,
                       .in = slave_,
                       .out = slave_,
                       .err = slave_,
                       .environment = environment,
                       .own_terminal = !options.as_a_job});
  if (!options.as_a_job) {
    pid_ = program.Start();
    return;
  }
  int commands[2] = {-1, -1};
  int answers[2] = {-1, -1};
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = fork();
  if (pid_ == 0) {
    // Only a session leader can acquire a controlling terminal, so setsid has to precede
    // TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    close(master_);
    // A write end kept here would stop the shell's read from ever seeing the end of its commands.
    close(commands[1]);
    close(answers[0]);
    RunJobShell(slave_, commands[0], answers[1], program);
  }
  close(commands[0]);
  close(answers[1]);
  to_shell_ = commands[1];
  from_shell_ = answers[0];
  // Blocks until the shell reports the job's pid; a shell that ends first gives end of file, hence
  // -1.
  if (read(from_shell_, &job_, sizeof job_) != sizeof job_) job_ = -1;
}

// Once exited_ is set the pid has been reaped and may belong to another process, so nothing is
// killed then.
PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !exited_) {
    if (job_ > 0) kill(job_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (to_shell_ >= 0) close(to_shell_);
  if (from_shell_ >= 0) close(from_shell_);
}

void PtyProgram::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Taking output here lets a program blocked on writing get back to reading its input.
      Pump(std::chrono::milliseconds(5));
    } else {
      return;
    }
  }
}

void PtyProgram::Pump(std::chrono::milliseconds wait) {
  pollfd readable{master_, POLLIN, 0};
  // After HangUp there is no terminal to read, but the wait still passes and the exit is still
  // noticed.
  if (master_ < 0) {
    poll(nullptr, 0, static_cast<int>(wait.count()));
  } else if (poll(&readable, 1, static_cast<int>(wait.count())) > 0) {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
      screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }
  if (!exited_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = ExitStatusOf(status);
    }
  }
}

bool PtyProgram::WaitUntil(const std::function<bool(const VtermScreen&)>& done,
                           std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    Pump(std::chrono::milliseconds(10));
    // Checked before the exit and the deadline, so even a zero limit gives the condition one try.
    if (done(screen_)) return true;
    if (exited_) {
      Pump(std::chrono::milliseconds(0));  // what the program wrote just before it ended
      return done(screen_);
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
}

bool PtyProgram::WaitForText(std::string_view text) {
  return WaitUntil([text](const VtermScreen& screen) { return screen.Shows(text); });
}

// The condition never holds, so the wait ends only by exit or limit; -1 means still running. For a
// job, the shell's status carries the job's.
int PtyProgram::WaitForExit(std::chrono::milliseconds limit) {
  WaitUntil([](const VtermScreen&) { return false; }, limit);
  Pump(std::chrono::milliseconds(0));
  return exited_ ? status_ : -1;
}

void PtyProgram::Resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program with SIGWINCH
  screen_.Resize(rows, cols);
}

void PtyProgram::Signal(int signal_number) {
  if (pid_ > 0 && !exited_) kill(job_ > 0 ? job_ : pid_, signal_number);
}

// Sends the command, or nothing when it is 0, then reads answers until the wanted one, dropping
// others. A stop not yet waited for is therefore lost to a following Background or Foreground.
bool PtyProgram::AskShell(char command, char answer) {
  if (command != 0 && write(to_shell_, &command, 1) != 1) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd answered{from_shell_, POLLIN, 0};
    if (poll(&answered, 1, 10) > 0) {
      char got = 0;
      if (read(from_shell_, &got, 1) != 1) return false;
      if (got == answer) return true;
    }
    Pump(std::chrono::milliseconds(0));  // the program's output must not hold it
    if (exited_ || std::chrono::steady_clock::now() > deadline) return false;
  }
}

bool PtyProgram::WaitForStop() { return AskShell(0, kStopped); }
void PtyProgram::Background() { AskShell(kBackground, kDone); }
void PtyProgram::Foreground() { AskShell(kForeground, kDone); }

bool PtyProgram::WaitUntilIdle() {
  const std::string stat_path = "/proc/" + std::to_string(job_ > 0 ? job_ : pid_) + "/stat";
  return WaitUntil([&](const VtermScreen&) {
    std::ifstream stat(stat_path);
    std::string line;
    std::getline(stat, line);
    // The state follows the command's name, which is in parentheses.
    std::size_t name_end = line.rfind(')');
    // Searching from the right copes with parentheses in the name. In "1234 (a b) S" the last one
    // is at 9, so the state is at 11. An unreadable file counts as running.
    char state =
        name_end == std::string::npos || name_end + 2 >= line.size() ? 'R' : line[name_end + 2];
    return state == 'S' || state == 'T' || state == 't';
  });
}

// The modes can't be read after this, as the test's own slave end goes too.
void PtyProgram::HangUp() {
  close(master_);
  master_ = -1;
  close(slave_);
  slave_ = -1;
}

termios PtyProgram::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void ExpectEveryColourOnBlack(const VtermScreen& screen) {
  for (int colour = 0; colour < 32; ++colour) {
    // Expects two rows of sixteen, in every other column, the second row blinking: 17 is row 2,
    // column 3, colour 1.
    VtermScreen::CellSeen cell = screen.At(1 + colour / 16, 1 + 2 * (colour % 16));
    EXPECT_EQ(cell.glyph, "a");
    EXPECT_EQ(cell.colour, colour % 16) << colour;
    EXPECT_EQ(cell.background, 0) << colour;
    EXPECT_EQ(cell.blink, colour >= 16) << colour;
  }
}

void ExpectColours(const VtermScreen& screen, int row, int first, int last, int colour,
                   bool blink) {
  ASSERT_GT(row, 0) << screen.Dump();
  for (int col = first; col <= last; ++col) {
    VtermScreen::CellSeen cell = screen.At(row, col);
    EXPECT_EQ(cell.background, 0) << "row " << row << " col " << col;
    // A blank shows no foreground, so only its background is checked.
    if (cell.glyph == " ") continue;
    EXPECT_EQ(cell.colour, colour) << "row " << row << " col " << col << "\n" << screen.Dump();
    EXPECT_EQ(cell.blink, blink) << "row " << row << " col " << col;
  }
}

void ExpectTerminalGivenBack(PtyProgram& program) {
  EXPECT_TRUE(SameModes(program.Modes(), program.ModesAtStart()));
  EXPECT_TRUE(program.screen().CursorVisible());
  EXPECT_FALSE(program.screen().KeypadTransmit());
  EXPECT_FALSE(program.screen().EverUsedAlternateScreen());
  EXPECT_TRUE(program.screen().AutoWrap());
}

}  // namespace testing_support
