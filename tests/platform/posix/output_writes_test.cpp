#include "platform/output_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "errortrap/end_request.h"

namespace {

// An output and the other end, where what was written is read: a pipe of one page, or a
// pseudo-terminal in raw mode made ready as the program makes its standard output ready.
struct Output {
  virtual ~Output() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
  // Whether the output has no room left.
  bool Full() const {
    pollfd room{write_end, POLLOUT, 0};
    return poll(&room, 1, 0) == 0;
  }
  int read_end = -1;
  int write_end = -1;
};

struct Pipe : Output {
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
    EXPECT_GT(fcntl(write_end, F_SETPIPE_SZ, 4096), 0);
  }
};

struct Terminal : Output {
  Terminal() {
    EXPECT_EQ(openpty(&read_end, &write_end, nullptr, nullptr, nullptr), 0);
    termios modes{};
    tcgetattr(write_end, &modes);
    cfmakeraw(&modes);  // the bytes as written: no line feed made into two bytes
    tcsetattr(write_end, TCSANOW, &modes);
    platform::PrepareOutput(write_end);
  }
};

std::unique_ptr<Output> Make(bool terminal) {
  if (terminal) return std::make_unique<Terminal>();
  return std::make_unique<Pipe>();
}

// Reads from `fd` on a thread of its own until `length` bytes came, or `writing` is over
// and nothing more comes.
std::thread ReadInto(int fd, std::size_t length, std::string& read,
                     const std::atomic<bool>& writing) {
  return std::thread([fd, length, &read, &writing] {
    char buffer[1000];
    while (read.size() < length) {
      pollfd input{fd, POLLIN, 0};
      if (poll(&input, 1, 100) == 0 && !writing.load()) return;
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) read.append(buffer, static_cast<std::size_t>(n));
    }
  });
}

const char* NameOf(bool terminal) { return terminal ? "terminal" : "pipe"; }

TEST(WriteOutput, WaitsForASlowReaderUntilEverythingIsWritten) {
  for (bool terminal : {false, true}) {
    std::unique_ptr<Output> output = Make(terminal);
    const std::string bytes(100000, 'x');
    std::string read;
    std::atomic<bool> writing{true};
    std::thread reader = ReadInto(output->read_end, bytes.size(), read, writing);
    EXPECT_TRUE(platform::WriteOutput(output->write_end, bytes.data(), bytes.size()))
        << NameOf(terminal);
    writing.store(false);
    reader.join();
    EXPECT_EQ(read, bytes) << NameOf(terminal);
  }
}

TEST(WriteOutput, GivesUpAWriteNobodyTakesOnceAnEndIsRequested) {
  for (bool terminal : {false, true}) {
    std::unique_ptr<Output> output = Make(terminal);
    const std::string bytes(1000000, 'x');
    std::atomic<bool> written{true};
    std::thread writer([&] {
      written.store(platform::WriteOutput(output->write_end, bytes.data(), bytes.size()));
    });
    // The output is full, and the write waits for room that will never come.
    while (!output->Full()) std::this_thread::yield();
    errortrap::RequestEnd(SIGTERM);
    writer.join();
    EXPECT_FALSE(written.load()) << NameOf(terminal);
    errortrap::ResetProcessWideState();
  }
}

// The description behind standard output is shared with the shell and the pipeline: a flag
// set on it, even for one call, stays set for them when the program is killed meanwhile.
TEST(WriteOutput, NeverChangesTheFlagsOfTheDescriptionItShares) {
  for (bool terminal : {false, true}) {
    std::unique_ptr<Output> output = Make(terminal);
    const std::string bytes(1000000, 'x');
    std::string read;
    std::atomic<bool> writing{true};
    std::thread reader = ReadInto(output->read_end, bytes.size(), read, writing);
    errortrap::RequestEnd(SIGTERM);  // the writes that follow an end request are the ones bounded
    std::thread writer([&] {
      platform::WriteOutput(output->write_end, bytes.data(), bytes.size());
      writing.store(false);
    });
    bool ever_non_blocking = false;
    while (writing.load()) {
      ever_non_blocking |= (fcntl(output->write_end, F_GETFL) & O_NONBLOCK) != 0;
    }
    writer.join();
    reader.join();
    EXPECT_FALSE(ever_non_blocking) << NameOf(terminal);
    errortrap::ResetProcessWideState();
  }
}

TEST(WriteOutput, GivesUpAnOutputWhoseReaderIsGone) {
  Pipe pipe;
  close(pipe.read_end);
  pipe.read_end = -1;
  std::signal(SIGPIPE, SIG_IGN);  // as the program has it
  EXPECT_FALSE(platform::WriteOutput(pipe.write_end, "x", 1));
}

}  // namespace
