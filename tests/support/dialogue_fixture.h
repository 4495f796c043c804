#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/steps.h"
#include "run/program.h"
#include "run/run_end.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"
#include "support/screen_rows.h"

namespace testing_support {

/// Keys handed out in order, the end of input after them; `before_key` runs once, just before
/// the key of that number (from 1) is handed out, to change the world while a question waits.
class HookedKeys : public ScriptedKeys {
 public:
  console::KeyEvent Next(bool block) override {
    if (++handed_ == hook_at && hook) hook();
    return ScriptedKeys::Next(block);
  }

  std::size_t hook_at = 0;
  std::function<void()> hook;

 private:
  std::size_t handed_ = 0;
};

/// The whole program run in-process on fakes: the files on an in-memory host, the screen as
/// rows with their attributes.
class DialogueFixture : public ::testing::Test {
 protected:
  DialogueFixture() { keys.ends = true; }

  /// Runs the program on `typed`, given `named` answers (or none); returns the exit status, and
  /// keeps what the run ended with.
  int Run(std::vector<std::string> typed, const dialogue::NamedAnswers* named = nullptr) {
    keys.keys = std::move(typed);
    current_run.reset();
    current_run.emplace(run::Seams{&front_end, &keys, &clock, &host});
    ended = dialogue::RunProgram(*current_run, options_observer, named);
    return run::ExitStatusOf(ended);
  }

  RowsFrontEnd front_end;
  HookedKeys keys;
  FakeClock clock;
  FakeHostFile host;
  dialogue::OptionsObserver* options_observer = nullptr;  // told of the run's options file
  /// The run last started, from its start on, until the next one starts.
  std::optional<run::RunContext> current_run;
  run::RunEnd ended;
};

}  // namespace testing_support
