/*
 * Checks the message looked up for an error code, and how a trap routes failures: Enter names the
 * current step, Route records a failure there and gives the handler's line, and EndHandler lets
 * the next failure be routed. Each routing test builds its own Trap, so no state passes between
 * them.
 */
#include "errortrap/trap.h"

#include <gtest/gtest.h>

#include "errortrap/error_code.h"

namespace {

using errortrap::ErrorCode;
using errortrap::LineNumber;
using errortrap::Trap;

TEST(ErrorMessages, TableAndUnprintable) {
  const struct {
    std::uint8_t code;
    std::string_view message;
  } kCases[] = {{2, "Syntax error"},       {5, "Illegal function call"}, {53, "File not found"},
                {62, "Input past end"},    {67, "Too many files"},       {72, "Disk Media Error"},
                {1, "Unprintable error"},  {8, "Unprintable error"},     {73, "Unprintable error"},
                {255, "Unprintable error"}};
  // Codes without a text of their own, such as 73 just past 72, share one fallback.
  for (const auto& c : kCases) EXPECT_EQ(errortrap::MessageFor(ErrorCode{c.code}), c.message);
}

TEST(TrapRouting, UnhandledWithoutHandlerAndCodeStaysZero) {
  Trap trap;
  trap.Enter(LineNumber{2040});
  EXPECT_FALSE(trap.Route(ErrorCode{5}));
  EXPECT_EQ(trap.LastErrorCode().value, 0);
  EXPECT_EQ(trap.LastErrorLine().value, 0);
}

TEST(TrapRouting, RoutesToTheLastHandlerAndRecordsTheStep) {
  Trap trap;
  trap.SetHandler(LineNumber{3130});
  trap.SetHandler(LineNumber{3140});
  trap.Enter(LineNumber{2610});
  std::optional<LineNumber> handler = trap.Route(ErrorCode{62});
  // Stops the test here, as reading an empty optional below would be undefined.
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->value, 3140);
  EXPECT_TRUE(trap.InHandler());
  EXPECT_EQ(trap.LastErrorCode().value, 62);
  EXPECT_EQ(trap.LastErrorLine().value, 2610);
}

TEST(TrapRouting, FailureInsideAHandlerIsUnhandledAndKeepsTheFirst) {
  Trap trap;
  trap.SetHandler(LineNumber{3130});
  trap.Enter(LineNumber{2140});
  ASSERT_TRUE(trap.Route(ErrorCode{53}));
  // Moving to step 3180 inside the handler must not disturb the record: 53 at 2140 stays, though
  // 61 fails later.
  trap.Enter(LineNumber{3180});
  EXPECT_FALSE(trap.Route(ErrorCode{61}));
  EXPECT_EQ(trap.LastErrorCode().value, 53);
  EXPECT_EQ(trap.LastErrorLine().value, 2140);
}

TEST(TrapRouting, ResumeEndsTheHandlerAndKeepsCodeAndLine) {
  Trap trap;
  trap.SetHandler(LineNumber{3130});
  trap.Enter(LineNumber{2140});
  ASSERT_TRUE(trap.Route(ErrorCode{53}));
  trap.EndHandler();
  EXPECT_FALSE(trap.InHandler());
  EXPECT_EQ(trap.LastErrorCode().value, 53);
  trap.Enter(LineNumber{2300});
  EXPECT_TRUE(trap.Route(ErrorCode{67}));  // routed again after the resume
}

TEST(TrapRouting, ResumeWithoutAFailureRaisesTwenty) {
  Trap trap;
  try {
    trap.EndHandler();
    // Reached only when EndHandler returns; without it the test would pass with nothing thrown.
    ADD_FAILURE() << "resume without a failure was accepted";
  } catch (const errortrap::Failure& failure) {
    EXPECT_EQ(failure.code, errortrap::kResumeWithoutError);
  }
}

}  // namespace
