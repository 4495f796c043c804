#pragma once

#include "console/front_end.h"
#include "console/keys.h"
#include "console/tone.h"
#include "errortrap/error_code.h"

namespace textfile {
class HostFile;
}

/// The beginning and the end of a run: the program start, the messages of the ways out and the
/// one end sequence that every way out finishes in.
namespace run {

/// The edges a run works through: the display, the keys, the time source and the files.
struct Seams {
  console::FrontEnd* front_end;
  console::KeySource* keys;
  console::Clock* clock;
  textfile::HostFile* host;
};

enum class Ending { kNormal, kAbnormal };

/// Resets all state (trap, files, signal flags) and opens the console.
void StartProgram(const Seams& seams);

/// The unhandled-failure message: a line end, the message, " in line " and the current step.
void PrintUnhandledFailure(errortrap::ErrorCode code);
/// The stop message: a line end, "STOP in line " and the current step, a line end.
void PrintStopMessage();
/// The break end's message: a line end and "*Break*".
void PrintBreakMessage();

/// The one end sequence: a line end, every open file closed (the most recent first), the
/// console given back. Returns the exit status: 0 only for a normal end outside a handler
/// whose files all closed cleanly, 1 for every other end.
int RunEndSequence(Ending ending);

}  // namespace run
