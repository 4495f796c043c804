/*
 * Runs a program in a child process on a pseudo-terminal and lets a test type at it, signal it and
 * look at its screen. No thread reads in the background: output moves only when a call reaches
 * Pump, which keeps the raw bytes and feeds them to the emulated screen. The parent holds the
 * slave side open as well, so the line modes can still be read after the child has ended. The free
 * functions turn modes and screen cells into Google Test expectations.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

// Variables of the test's own environment that the sanitizers and the loader need.
constexpr const char* kPassedThrough[] = {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                                          "LD_LIBRARY_PATH"};

}  // namespace

PtyProgram::PtyProgram(const Options& options) : screen_(options.rows, options.cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  tcgetattr(slave_, &modes_at_start_);
  // Pump reads until nothing is left and Type takes EAGAIN as a sign to drain output; on a
  // blocking descriptor both could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  std::vector<std::string> environment = options.environment;
  for (const char* name : kPassedThrough) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  // These pointers lead into the strings of `environment`, which must not change between here and
  // execve; the same goes for `argv` and `arguments`.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = options.args;
  arguments.insert(arguments.begin(), options.executable);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so setsid
    // comes first. Without it, typed control characters and size changes would not reach the child
    // as signals.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    close(master_);
    close(slave_);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across execve, so the program must not inherit that from the
    // test process.
    signal(SIGPIPE, SIG_DFL);
    const rlimit no_core{0, 0};  // a program ended by a crash signal leaves no core behind
    setrlimit(RLIMIT_CORE, &no_core);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  // Once Pump has reaped the child, its pid may belong to another process, so it is neither killed
  // nor waited for again.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyProgram::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The program may be stuck writing output nobody reads and so not be taking input; reading
      // that output lets both sides go on.
      Pump(std::chrono::milliseconds(5));
    } else {
      return;
    }
  }
}

void PtyProgram::Pump(std::chrono::milliseconds wait) {
  pollfd readable{master_, POLLIN, 0};
  if (master_ < 0) {
    // After HangUp there is nothing to read, but the wait must still pass, or the loop in
    // WaitUntil would spin.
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
      // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
}

bool PtyProgram::WaitUntil(const std::function<bool(const VtermScreen&)>& done,
                           std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Pumping comes before the checks, so even a limit of zero reads what is there and tests the
    // screen once.
    Pump(std::chrono::milliseconds(10));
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

int PtyProgram::WaitForExit(std::chrono::milliseconds limit) {
  // A condition that never holds leaves only the program's end or the time limit to stop the loop.
  WaitUntil([](const VtermScreen&) { return false; }, limit);
  Pump(std::chrono::milliseconds(0));
  return exited_ ? status_ : -1;
}

void PtyProgram::Resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program with SIGWINCH
  // Output is read only in a later Pump, so the program's redraw meets an emulator that already
  // has the new size.
  screen_.Resize(rows, cols);
}

void PtyProgram::Signal(int signal_number) {
  if (pid_ > 0 && !exited_) kill(pid_, signal_number);
}

// The -1 values keep the destructor from closing the descriptors again and switch Pump to plain
// waiting. Ask for Modes before this call, as it reads them through the slave side.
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
    // Sixteen colours a row, one in every other column: colour 17 is looked for at row 2, column
    // 3, as blinking colour 1.
    VtermScreen::CellSeen cell = screen.At(1 + colour / 16, 1 + 2 * (colour % 16));
    EXPECT_EQ(cell.glyph, "a");
    EXPECT_EQ(cell.colour, colour % 16) << colour;
    EXPECT_EQ(cell.background, 0) << colour;
    EXPECT_EQ(cell.blink, colour >= 16) << colour;
  }
}

void ExpectColours(const VtermScreen& screen, int row, int first, int last, int colour,
                   bool blink) {
  // RowOf gives 0 for a text it does not find; the check then ends this function here, with the
  // screen in the message.
  ASSERT_GT(row, 0) << screen.Dump();
  for (int col = first; col <= last; ++col) {
    VtermScreen::CellSeen cell = screen.At(row, col);
    EXPECT_EQ(cell.background, 0) << "row " << row << " col " << col;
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
