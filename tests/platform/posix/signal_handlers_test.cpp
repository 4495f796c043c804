#include "platform/posix/signal_handlers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "errortrap/end_request.h"

namespace {

class SignalWakeUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(input_), 0);
    platform::InstallSignalHandlers();
  }
  void TearDown() override {
    platform::RestoreSignalHandlers();
    close(input_[0]);
    close(input_[1]);
  }

  int input_[2] = {-1, -1};
};

// The signal comes after the flags were looked at but before the wait begins: the wait must
// not sleep until a key comes.
TEST_F(SignalWakeUp, ASignalJustBeforeTheWaitStillWakesIt) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    ASSERT_EQ(raise(signal_number), 0);
    errno = 0;
    EXPECT_EQ(platform::PollInput(input_[0], 2000), -1) << signal_number;
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(platform::PollInput(input_[0], 0), 0) << "a wake-up is taken once";
  }
  EXPECT_EQ(errortrap::EndRequestSignal(), SIGTERM);
  EXPECT_TRUE(errortrap::TakeBreakFlag());
}

TEST_F(SignalWakeUp, InputIsReportedAsReadable) {
  ASSERT_EQ(write(input_[1], "y", 1), 1);
  EXPECT_EQ(platform::PollInput(input_[0], 2000), 1);
}

}  // namespace
