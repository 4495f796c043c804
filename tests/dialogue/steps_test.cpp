/*
 * Checks how RunSteps carries out a table of numbered steps: which step runs next, which number a
 * failure is reported under, and what an end prints and returns. Small step functions are the
 * building blocks, and the tests order them into tables of their own. The numbers inside them, 500
 * for the subroutine and 900 for the handler, must match entries of the table that uses them. A
 * recording handler step copies the trap's last code and line into seen, which is read after Run.
 */
#include "dialogue/steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"

namespace {

using dialogue::DialogueState;
using dialogue::Next;
using dialogue::Step;
using errortrap::TheTrap;

// What the handler saw, for the tests to read.
struct Seen {
  // Run puts both fields back to -1, so a handler that never ran cannot pass for one that saw a
  // failure.
  int code = -1;
  int line = -1;
};
Seen seen;

void Raise(std::uint8_t code) { errortrap::RaiseError(errortrap::ErrorCode{code}); }

Next Print(DialogueState&) {
  console::PrintText("a");
  return Next::InOrder();
}
Next InstallHandler(DialogueState&) {
  TheTrap().SetHandler(errortrap::LineNumber{900});
  return Next::InOrder();
}
// Colour 32 is refused with code 5 once x is already out, so an x in the transcript proves that
// the step had begun before it failed.
Next FailInLastOperation(DialogueState&) {
  console::PrintText("x");
  console::SetColor(32);  // the step's last operation
  return Next::InOrder();
}
// The call is made through the returned value, so the rest of a calling step has to be a further
// table entry. That entry repeats the number 110, which keeps a failure after the return reported
// under the calling step.
Next CallSubroutine(DialogueState&) { return Next::Call(500); }
Next FailAfterReturn(DialogueState&) {
  Raise(61);
  return Next::InOrder();
}
Next SubroutineBody(DialogueState&) { return Next::InOrder(); }
Next SubroutineFails(DialogueState&) {
  Raise(62);
  return Next::Return();
}
Next SubroutineReturns(DialogueState&) { return Next::Return(); }
// The tables need no step 200: the resume itself fails before any jump.
Next ResumeWithoutFailure(DialogueState&) { return dialogue::ResumeAt(200); }
Next RecordAndEnd(DialogueState&) {
  seen = {TheTrap().LastErrorCode().value, TheTrap().LastErrorLine().value};
  return dialogue::EndProgram();
}
Next RecordAndFail(DialogueState&) {
  seen = {TheTrap().LastErrorCode().value, TheTrap().LastErrorLine().value};
  Raise(61);
  return Next::InOrder();
}
Next Stop(DialogueState&) { return dialogue::StopProgram(); }
// There is no return statement, so RaiseBreak must not come back to this function.
Next BreakNow(DialogueState&) { errortrap::RaiseBreak(); }

class StepRunner : public ::testing::Test {
 protected:
  // Starts at the step numbered first, with a fresh state and the fixture's devices. The trap
  // outlives a run, so a handler set by one run must be gone after StartProgram: the unhandled row
  // below follows a row that installed one.
  int Run(std::span<const Step> steps, std::uint16_t first) {
    seen = {};
    run::StartProgram({&front_end, &keys, &clock, &host});
    DialogueState state;
    return run::ExitStatusOf(dialogue::RunSteps(steps, first, state));
  }

  testing_support::RecordingFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  testing_support::FakeHostFile host;
};

TEST_F(StepRunner, FailureInTheLastOperationReportsItsOwnStep) {
  const Step steps[] = {
      {100, InstallHandler}, {110, FailInLastOperation}, {120, Print}, {900, RecordAndEnd}};
  EXPECT_EQ(Run(steps, 100), 1);  // a normal end from inside a handler is still a failure's end
  EXPECT_EQ(seen.code, 5);
  EXPECT_EQ(seen.line, 110);
  EXPECT_EQ(front_end.transcript, "x\n");  // step 120 never ran
}

TEST_F(StepRunner, AfterTheSubroutineReturnsTheCallingStepIsCurrent) {
  const Step steps[] = {{100, InstallHandler}, {110, CallSubroutine},    {110, FailAfterReturn},
                        {500, SubroutineBody}, {510, SubroutineReturns}, {900, RecordAndEnd}};
  Run(steps, 100);
  EXPECT_EQ(seen.code, 61);
  EXPECT_EQ(seen.line, 110);
}

TEST_F(StepRunner, InsideTheSubroutineItsOwnStepIsCurrent) {
  const Step steps[] = {{100, InstallHandler}, {110, CallSubroutine},  {110, Print},
                        {500, SubroutineBody}, {510, SubroutineFails}, {900, RecordAndEnd}};
  Run(steps, 100);
  EXPECT_EQ(seen.code, 62);
  EXPECT_EQ(seen.line, 510);
  EXPECT_EQ(front_end.transcript, "\n");  // the calling step's rest never ran
}

// The misplaced resume becomes an ordinary failure with code 20, which reaches the handler under
// the number of the step that tried it.
TEST_F(StepRunner, ResumeWithoutAFailureIsRoutedAsTwenty) {
  const Step steps[] = {{100, InstallHandler}, {110, ResumeWithoutFailure}, {900, RecordAndEnd}};
  Run(steps, 100);
  EXPECT_EQ(seen.code, 20);
  EXPECT_EQ(seen.line, 110);
}

// Every way a run of steps ends: its message, and its status (0 only for a normal end
// outside a handler).
TEST_F(StepRunner, EachEndPrintsItsMessageAndGivesItsStatus) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    int status;
    std::string transcript;
  } kCases[] = {
      {"a failure in a handler ends with the trap's message",
       {{100, InstallHandler}, {110, FailInLastOperation}, {900, RecordAndFail}},
       1,
       "x\nDisk full in line 900\n\n"},
      {"a failure before any handler is unhandled",
       {{100, Print}, {110, FailInLastOperation}},
       1,
       "ax\nIllegal function call in line 110\n\n"},
      {"a stop names its step", {{100, Print}, {3140, Stop}}, 1, "a\nSTOP in line 3140\n\n"},
      {"running past the last step is the normal end", {{100, Print}}, 0, "a\n"},
      {"running past the last step in a handler is no resume",
       {{100, InstallHandler}, {110, FailInLastOperation}, {900, Print}},
       1,
       "xa\nNo RESUME in line 900\n\n"},
      {"the break end prints *Break*", {{100, Print}, {110, BreakNow}}, 3, "a\n*Break*\n"},
  };
  for (const auto& c : kCases) {
    // Run leaves the transcript alone, so each row has to empty it before its own output is
    // compared.
    front_end.transcript.clear();
    EXPECT_EQ(Run(c.steps, 100), c.status) << c.what;
    EXPECT_EQ(front_end.transcript, c.transcript) << c.what;
  }
}

}  // namespace
