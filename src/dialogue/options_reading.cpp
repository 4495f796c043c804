/*
 * Walks the dialogue's own steps over an options file and turns how the walk stopped into an
 * outcome.
 */
#include "dialogue/options_reading.h"

#include <string>

namespace dialogue {

OptionsReading::OptionsReading(textfile::HostFile& host, OptionsObserver* observer)
    : run_({&nothing_shown_, &keys_, &clock_, &host}), state_(run_) {
  state_.options_observer = observer;
  state_.writes_batch_file = false;
}

ReadingOutcome OptionsReading::Read(std::string_view name) {
  state_.options_file_name = std::string(name);
  // The walk starts past both handler installs, so a failure comes back as kUnhandled instead of
  // reaching the report steps.
  const Walked walked = WalkDialogue(kOpenOptions, state_, kFinishBatchFile);
  ReadingOutcome end;
  end.complete = walked.how == Walked::How::kReached;
  end.step = state_.trap.CurrentLine();
  if (walked.how == Walked::How::kUnhandled) end.failure = walked.failure;
  return end;
}

}  // namespace dialogue
