#include "support/program_state.h"

#include <gtest/gtest.h>

#include <csignal>

#include "console/signals.h"
#include "errortrap/end_request.h"

namespace {

// What a signal handler, or a test as one, may leave behind: the next test starts without it.
TEST(ProgramState, TheResetForgetsWhatAHandlerLeftBehind) {
  console::SetBreakFlag();
  errortrap::RequestEnd(SIGTERM);
  errortrap::BeginEnd();

  testing_support::ResetProgramState();
  EXPECT_FALSE(console::TakeBreakFlag());
  EXPECT_FALSE(errortrap::EndRequested());
  EXPECT_FALSE(errortrap::EndBegun());
}

}  // namespace
