#pragma once

#include <optional>
#include <string_view>

#include "console/front_end.h"
#include "console/keys.h"
#include "console/tone.h"
#include "dialogue/options_file.h"
#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "textfile/host_file.h"
#include "textfile/slots.h"

/// The questionnaire's reading of an options file on a run of its own, for a reader that
/// observes it (the check): the dialogue's own steps from the open of the options file on, up to
/// the writing of the new batch file, with the same reads in the same order, the same table
/// limits and the same failures as in a run. The run reads through the host it is given, shows
/// nothing, answers every question with a yes, never waits and writes no file; nothing of the
/// process is touched, so a reading is cheap to make again, on a file held in memory too.
namespace dialogue {

/// How a reading of the options file ended.
struct ReadingOutcome {
  bool complete = false;  // every option's group was read: the run would write the file now
  /// What ended the reading short, with the step it was raised at; none when it completed.
  std::optional<errortrap::Failure> failure;
  errortrap::LineNumber step;
};

class OptionsReading {
 public:
  /// A reading through `host`, told to `observer` when one is given.
  OptionsReading(textfile::HostFile& host, OptionsObserver* observer);
  OptionsReading(const OptionsReading&) = delete;
  OptionsReading& operator=(const OptionsReading&) = delete;

  /// Reads the file `name` as the questionnaire reads the options file: from the step that
  /// opens it up to the one that writes the new file, or to the failure that ends the reading.
  ReadingOutcome Read(std::string_view name);

  /// The dialogue's variables and the run's files, the options file still open on its slot
  /// after a reading, for a reader that reads on past the questionnaire.
  const DialogueState& state() const { return state_; }
  textfile::Files& files() { return run_.files; }

 private:
  // Keys that answer every question with a yes.
  class Yes : public console::KeySource {
   public:
    console::KeyEvent Next(bool) override { return {console::KeyEvent::Kind::kKey, "Y"}; }
  };
  // A clock that stands still: a beep in a name sounds for no time.
  class Still : public console::Clock {
   public:
    TimePoint Now() const override { return {}; }
    void SleepUntil(TimePoint) override {}
  };

  console::FrontEnd nothing_shown_;
  Yes keys_;
  Still clock_;
  run::RunContext run_;
  DialogueState state_;
};

}  // namespace dialogue
