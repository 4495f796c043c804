/*
 * Tests keys read as single bytes from an anonymous pipe. Each test gives the pipe's read end to
 * the key reader and writes to the other end on the same thread, before any call that may wait for
 * input.
 */
#include "platform/win32/byte_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "errortrap/end_request.h"
#include "platform/wake_up.h"
#include "platform/win32/control_handler.h"

namespace {

using console::KeyEvent;

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  Pipe() { CreatePipe(&read, &write, nullptr, 0); }
  ~Pipe() {
    if (write != nullptr) CloseHandle(write);
  }
  void Put(const std::string& bytes) {
    DWORD put = 0;
    WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  }
  void CloseWriter() {
    CloseHandle(write);
    // Null keeps the destructor from closing the handle a second time.
    write = nullptr;
  }
};

TEST(WindowsByteKeys, EachByteIsAKeyAndZeroTakesTheNextAsItsScanCode) {
  Pipe pipe;
  platform::ByteKeys keys(pipe.read);
  // The explicit length keeps the zero byte from ending the string after "y".
  pipe.Put(std::string("y\0H\r", 4));
  // Bytes already written stay readable after the close, so kEnded is due only after the third
  // key.
  pipe.CloseWriter();
  EXPECT_EQ(keys.Next(true).key, "y");
  EXPECT_EQ(keys.Next(true).key, std::string("\0H", 2));
  EXPECT_EQ(keys.Next(true).key, "\r");
  EXPECT_EQ(keys.Next(true).kind, KeyEvent::Kind::kEnded);
}

TEST(WindowsByteKeys, TakesNoMoreOfTheInputThanTheKeysAskedFor) {
  Pipe pipe;
  platform::ByteKeys keys(pipe.read);
  pipe.Put("yn");
  EXPECT_EQ(keys.Next(true).key, "y");
  DWORD left = 0;
  ASSERT_NE(PeekNamedPipe(pipe.read, nullptr, 0, nullptr, &left, nullptr), 0);
  EXPECT_EQ(left, 1u);  // "n" is still in the pipe for whoever reads it next
  EXPECT_EQ(keys.Next(true).key, "n");
}

TEST(WindowsByteKeys, APollReturnsAtOnceAndAControlEventWakesAWait) {
  Pipe pipe;
  platform::ByteKeys keys(pipe.read);
  platform::InstallControlHandler();
  EXPECT_EQ(keys.Next(false).kind, KeyEvent::Kind::kNone);
  // As the handler does for Ctrl-Break, on its own thread.
  errortrap::SetBreakFlag();
  // The wake-up precedes the wait and must be remembered: the pipe is empty but still open, so
  // Next(true) would otherwise block.
  platform::WakeInputWait();
  EXPECT_EQ(keys.Next(true).kind, KeyEvent::Kind::kNone);
  EXPECT_TRUE(errortrap::TakeBreakFlag());
  pipe.Put("n");
  EXPECT_EQ(keys.Next(true).key, "n");
  platform::RestoreControlHandler();
}

}  // namespace
