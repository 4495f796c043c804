#include "support/program_state.h"

#include <gtest/gtest.h>

#include <csignal>

#include "errortrap/end_request.h"

namespace {

// What a signal handler, or a test as one, may leave behind: the next test starts without it.
TEST(ProgramState, TheResetForgetsWhatAHandlerLeftBehind) {
  errortrap::SetBreakFlag();
  errortrap::RequestEnd(SIGTERM);
  errortrap::RequestEndForLostOutput();

  testing_support::ResetProgramState();
  EXPECT_FALSE(errortrap::TakeBreakFlag());
  EXPECT_FALSE(errortrap::EndRequested());
  EXPECT_FALSE(errortrap::OutputLost());
  EXPECT_EQ(errortrap::EndRequestSignal(), 0);
}

}  // namespace
