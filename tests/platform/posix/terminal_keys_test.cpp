#include "platform/posix/terminal_keys.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/posix/terminal_front_end.h"
#include "support/console_fixture.h"
#include "support/pc_key_presses.h"
#include "support/pty_program.h"

namespace {

using console::KeyEvent;
using testing_support::Ext;

// Keys read from the slave side of a pseudo-terminal; the test types on the master side.
class TerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    tcgetattr(slave_, &before_);
    description_ = platform::TerminalDescription::Load("xterm-256color");
    ASSERT_NE(description_, nullptr);
  }
  void TearDown() override {
    guard_.Release();
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  platform::TerminalKeys Keys() {
    auto capability = [this](const char* name) { return description_->String(name); };
    return platform::TerminalKeys(slave_, platform::KeyDecoder(capability, true), guard_, clock_);
  }
  // Types on the master side and waits until the bytes can be read on the slave side: the
  // terminal passes them on a moment later.
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    for (int tries = 0; tries < 1000; ++tries) {
      int waiting = 0;
      ioctl(slave_, FIONREAD, &waiting);
      if (waiting >= static_cast<int>(bytes.size())) return;
      usleep(1000);
    }
    FAIL() << "the typed bytes never arrived";
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  std::unique_ptr<platform::TerminalDescription> description_;
  platform::TerminalGuard guard_;
  testing_support::FakeClock clock_;
};

TEST_F(TerminalKeysTest, DeliversKeysTypedAheadInOrder) {
  platform::TerminalKeys keys = Keys();
  Type("y\x1bOP\x1b[A\r\x7f");
  for (const std::string& expected :
       {std::string("y"), Ext(59), Ext(72), std::string("\r"), std::string("\b")}) {
    KeyEvent event = keys.Next(true);
    EXPECT_EQ(event.kind, KeyEvent::Kind::kKey);
    EXPECT_EQ(event.key, expected);
  }
  EXPECT_EQ(keys.Next(false).kind, KeyEvent::Kind::kNone);
}

TEST_F(TerminalKeysTest, EscAloneArrivesWithoutAnotherKey) {
  platform::TerminalKeys keys = Keys();
  Type("\x1b");
  KeyEvent event = keys.Next(true);
  EXPECT_EQ(event.kind, KeyEvent::Kind::kKey);
  EXPECT_EQ(event.key, "\x1b");
  EXPECT_GE(clock_.Now().time_since_epoch(), platform::TerminalKeys::kEscapeWait);
}

// The rest of a sequence, or a key, that comes within the Esc wait completes its key (the
// key with Alt); once the wait is over, the Esc is a key of its own and what follows is read
// as keys typed after it.
TEST_F(TerminalKeysTest, TheEscWaitDecidesBetweenASequenceOrAltAndEscAlone) {
  using platform::TerminalKeys;
  const struct {
    std::chrono::milliseconds pause;  // between the Esc and the rest
    std::string rest;
    std::vector<std::string> keys;
  } kCases[] = {
      {std::chrono::milliseconds(0), "[A", {Ext(72)}},
      {TerminalKeys::kEscapeWait - std::chrono::milliseconds(1), "[A", {Ext(72)}},
      {TerminalKeys::kEscapeWait, "[A", {"\x1b", "[", "A"}},
      {std::chrono::milliseconds(0), "x", {Ext(45)}},  // Alt-x
      {TerminalKeys::kEscapeWait - std::chrono::milliseconds(1), "x", {Ext(45)}},
      {TerminalKeys::kEscapeWait, "x", {"\x1b", "x"}},
  };
  for (const auto& c : kCases) {
    platform::TerminalKeys keys = Keys();
    Type("\x1b");
    EXPECT_EQ(keys.Next(false).kind, KeyEvent::Kind::kNone) << c.pause.count();
    clock_.Advance(c.pause);
    std::vector<std::string> got;
    KeyEvent before_the_rest = keys.Next(false);  // the program looks before the rest comes
    if (before_the_rest.kind == KeyEvent::Kind::kKey) got.push_back(before_the_rest.key);
    Type(c.rest);
    for (KeyEvent event = keys.Next(false); event.kind == KeyEvent::Kind::kKey;
         event = keys.Next(false)) {
      got.push_back(event.key);
    }
    EXPECT_EQ(got, c.keys) << c.pause.count() << " " << c.rest;
    guard_.Release();
  }
}

// A clock on which every look comes after the Esc wait, as for a program that is not given the
// processor between two bytes: bytes that were already waiting still make one key.
class LateClock : public testing_support::FakeClock {
 public:
  TimePoint Now() const override {
    late_ += platform::TerminalKeys::kEscapeWait;
    return FakeClock::Now() + late_;
  }

 private:
  mutable std::chrono::nanoseconds late_{0};
};

TEST_F(TerminalKeysTest, BytesAlreadyWaitingWhenTheWaitRunsOutStillMakeOneKey) {
  LateClock late;
  auto capability = [this](const char* name) { return description_->String(name); };
  platform::TerminalKeys keys(slave_, platform::KeyDecoder(capability, true), guard_, late);
  Type("\x1b[1;5A\x1bx");
  EXPECT_EQ(keys.Next(false).key, Ext(141));
  EXPECT_EQ(keys.Next(false).key, Ext(45));
  Type("\x1b");
  EXPECT_EQ(keys.Next(true).key, "\x1b");
}

TEST_F(TerminalKeysTest, ReadsNoFurtherThanTheKeyAskedFor) {
  platform::TerminalKeys keys = Keys();
  Type("ab");
  EXPECT_EQ(keys.Next(true).key, "a");
  int waiting = 0;
  ioctl(slave_, FIONREAD, &waiting);
  EXPECT_EQ(waiting, 1);  // b stays in the terminal: the shell gets it if the program ends
}

TEST_F(TerminalKeysTest, SetsKeyModesAndGivesThemBack) {
  {
    platform::TerminalKeys keys = Keys();
    termios during{};
    tcgetattr(slave_, &during);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u);
    EXPECT_NE(during.c_lflag & NOFLSH, 0u);
    EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(during.c_cc[VINTR], 3);
    EXPECT_EQ(during.c_cc[VQUIT], 28);
    EXPECT_EQ(during.c_cc[VSUSP], 26);
  }
  guard_.Release();
  termios after{};
  tcgetattr(slave_, &after);
  EXPECT_TRUE(testing_support::SameModes(before_, after));
}

TEST_F(TerminalKeysTest, HangUpEndsTheKeys) {
  platform::TerminalKeys keys = Keys();
  close(master_);
  master_ = -1;
  EXPECT_EQ(keys.Next(true).kind, KeyEvent::Kind::kEnded);
}

}  // namespace
