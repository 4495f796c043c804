#include "platform/output_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "errortrap/end_request.h"

namespace {

// A pipe of one page: the program's side as a C descriptor, as standard output is.
struct Pipe {
  Pipe() {
    HANDLE write = nullptr;
    EXPECT_NE(CreatePipe(&read, &write, nullptr, 4096), 0);
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(write), _O_BINARY);
    platform::PrepareOutput(fd);
  }
  // Left open: a write given up still blocks on it in its thread until the process ends.
  HANDLE read = nullptr;
  int fd = -1;
};

TEST(WindowsWriteOutput, WaitsForASlowReaderUntilEverythingIsWritten) {
  Pipe pipe;
  const std::string bytes(100000, 'x');
  std::string read;
  std::thread reader([&] {
    char buffer[1000];
    DWORD got = 0;
    while (read.size() < bytes.size() &&
           ReadFile(pipe.read, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
      read.append(buffer, got);
    }
  });
  EXPECT_TRUE(platform::WriteOutput(pipe.fd, bytes.data(), bytes.size()));
  reader.join();
  EXPECT_EQ(read, bytes);
}

// Nobody reads the pipe: the write blocks until the end is requested, and is then given up,
// and so is every later write to that output.
TEST(WindowsWriteOutput, GivesUpAWriteNobodyTakesOnceAnEndIsRequested) {
  Pipe pipe;
  auto bytes = std::make_shared<const std::string>(100000, 'x');
  auto written = std::make_shared<std::promise<bool>>();
  std::future<bool> result = written->get_future();
  // Detached: a write that is never given up must not hold the test for good.
  std::thread([written, bytes, fd = pipe.fd] {
    written->set_value(platform::WriteOutput(fd, bytes->data(), bytes->size()));
  }).detach();
  DWORD waiting = 0;  // the write has begun once the pipe holds something
  while (PeekNamedPipe(pipe.read, nullptr, 0, nullptr, &waiting, nullptr) != 0 && waiting == 0) {
    std::this_thread::yield();
  }
  errortrap::RequestEnd(CTRL_CLOSE_EVENT);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the write was not given up";
  EXPECT_FALSE(result.get());
  EXPECT_FALSE(platform::WriteOutput(pipe.fd, "x", 1));
  errortrap::ResetProcessWideState();
}

}  // namespace
