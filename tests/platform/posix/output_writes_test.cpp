#include "platform/output_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "errortrap/end_request.h"

namespace {

struct Pipe {
  Pipe() {
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_GT(fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
  }
  ~Pipe() {
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  int fds[2] = {-1, -1};
};

TEST(WriteOutput, WaitsForASlowReaderUntilEverythingIsWritten) {
  Pipe pipe;
  const std::string bytes(100000, 'x');
  std::string read;
  std::thread reader([&] {
    char buffer[1000];
    ssize_t n = 0;
    while ((n = ::read(pipe.fds[0], buffer, sizeof buffer)) > 0) {
      read.append(buffer, static_cast<std::size_t>(n));
    }
  });
  EXPECT_TRUE(platform::WriteOutput(pipe.fds[1], bytes.data(), bytes.size()));
  close(pipe.fds[1]);
  pipe.fds[1] = -1;
  reader.join();
  EXPECT_EQ(read, bytes);
}

TEST(WriteOutput, GivesUpAnOutputNobodyReadsOnceAnEndIsRequested) {
  Pipe pipe;
  const std::string bytes(100000, 'x');
  errortrap::RequestEnd(SIGTERM);
  EXPECT_FALSE(platform::WriteOutput(pipe.fds[1], bytes.data(), bytes.size()));
  errortrap::ResetEndRequest();
}

TEST(WriteOutput, GivesUpAnOutputWhoseReaderIsGone) {
  Pipe pipe;
  close(pipe.fds[0]);
  pipe.fds[0] = -1;
  std::signal(SIGPIPE, SIG_IGN);  // as the program has it
  EXPECT_FALSE(platform::WriteOutput(pipe.fds[1], "x", 1));
}

}  // namespace
