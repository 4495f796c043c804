#include "dialogue/yes_no_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "run/program.h"
#include "support/console_fixture.h"
#include "support/dialogue_texts.h"
#include "support/fake_host_file.h"
#include "support/screen_rows.h"

namespace {

using dialogue::DialogueState;
using dialogue::Next;
using dialogue::Step;
using dialogue::StepName;

// The caller's own steps.
constexpr StepName kAsk{100};
constexpr StepName kAwait{110};
using testing_support::RowsFrontEnd;

// What the caller saw after each return of the prompt.
struct Returned {
  std::string answer;
  int rejected;
};
std::vector<Returned> returned;

Next AskQuestion(DialogueState& state) {
  state.console.SetColor(2);
  state.console.PrintText("Q? ");
  return Next::InOrder();
}
Next CallPrompt(DialogueState&) { return Next::Call(dialogue::kAskYesNo); }
Next CheckAnswer(DialogueState& state) {
  returned.push_back({state.answer, state.answer_rejected});
  state.console.SetColor(2);
  if (state.answer_rejected != 0) return Next::JumpTo(kAsk);
  return dialogue::EndProgram();
}

// A caller's retry loop around the prompt's own steps.
constexpr Step kSteps[] = {
    {kAsk, AskQuestion},
    {kAwait, CallPrompt},
    {kAwait, CheckAnswer},
    {dialogue::kAskYesNo, dialogue::AwaitAnswerKey},
    {dialogue::kCompleteYesOrNo, dialogue::CompleteYesOrNo},
    {dialogue::kEndRejectedAnswer, dialogue::EndRejectedAnswer},
    {dialogue::kShowHowToAnswer, dialogue::ShowHowToAnswer},
    {dialogue::kAskForAnotherKey, dialogue::AskForAnotherKey},
    {dialogue::kReturnFromYesNo, dialogue::ReturnFromYesNo},
};

class YesNoPrompt : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> typed) {
    returned.clear();
    keys.keys = std::move(typed);
    keys.ends = true;  // a script that runs out ends with the break end instead of waiting
    run::RunContext run({&front_end, &keys, &clock, &host});
    DialogueState state(run);
    return run::ExitStatusOf(dialogue::RunSteps(kSteps, kAsk, state));
  }

  RowsFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  testing_support::FakeHostFile host;
};

// The attribute bytes of colours 2, 14 and 20 on black.
constexpr char kGreen = '\x02', kYellow = '\x0e', kBlinkingRed = '\x84';

std::vector<std::string> Texts(const std::vector<RowsFrontEnd::Row>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(row.text);
  return texts;
}

TEST_F(YesNoPrompt, AcceptedKeysAreCompletedAndNormalised) {
  const struct {
    const char* key;
    const char* row;
    const char* answer;
  } kCases[] = {
      {"Y", "Q? Yes", "Y"}, {"y", "Q? yes", "Y"}, {"N", "Q? No", "N"}, {"n", "Q? no", "N"}};
  for (const auto& c : kCases) {
    front_end.rows.clear();
    front_end.current = {};
    EXPECT_EQ(Run({c.key}), 0);
    // The end sequence's line end leaves the cursor on a row of its own.
    EXPECT_EQ(Texts(front_end.rows), (std::vector<std::string>{c.row, ""})) << c.key;
    std::string echo(front_end.rows[0].text.size() - 3, kYellow);
    EXPECT_EQ(front_end.rows[0].attributes, std::string(3, kGreen) + echo) << c.key;
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].answer, c.answer);
    EXPECT_EQ(returned[0].rejected, 0);
  }
}

TEST_F(YesNoPrompt, OtherKeysAreEchoedRejectedAndAskedAgain) {
  // Enter ends the question's row itself; an extended key is two characters; code 3 is what
  // the break key gives while a key is awaited.
  const std::vector<std::string> kRejected = {"x", "\r", std::string("\0H", 2), "\x03"};
  std::vector<std::string> typed = kRejected;
  typed.emplace_back("n");
  EXPECT_EQ(Run(typed), 0);
  ASSERT_EQ(returned.size(), 5u);
  for (std::size_t at = 0; at < kRejected.size(); ++at) {
    EXPECT_EQ(returned[at].answer, kRejected[at]) << at;
    EXPECT_EQ(returned[at].rejected, 1) << at;
  }
  EXPECT_EQ(returned[4].answer, "N");
  EXPECT_EQ(returned[4].rejected, 0);

  const std::string& kFirst = testing_support::kRejectionRows[0];
  const std::string& kSecond = testing_support::kRejectionRows[1];
  EXPECT_EQ(Texts(front_end.rows),
            (std::vector<std::string>{"Q? x", kFirst, kSecond, "",                    //
                                      "Q? ", "", kFirst, kSecond, "",                 //
                                      std::string("Q? \0H", 5), kFirst, kSecond, "",  //
                                      "Q? \x03", kFirst, kSecond, "",                 //
                                      "Q? no", ""}));

  // The question in the caller's colour, the echo in yellow, the rejection blinking red.
  EXPECT_EQ(front_end.rows[0].attributes, std::string(3, kGreen) + kYellow);
  EXPECT_EQ(front_end.rows[1].attributes, std::string(kFirst.size(), kBlinkingRed));
  EXPECT_EQ(front_end.rows[2].attributes, std::string(kSecond.size(), kBlinkingRed));
  EXPECT_EQ(front_end.rows[17].attributes, std::string(3, kGreen) + std::string(2, kYellow));
}

}  // namespace
