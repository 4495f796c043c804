#include "run/program.h"

#include <string>

#include "console/console.h"
#include "console/signals.h"
#include "errortrap/trap.h"
#include "textfile/slots.h"

namespace run {
namespace {

using errortrap::Failure;
using errortrap::TheTrap;

void PrintWithLine(std::string_view text) {
  std::string row(text);
  row += " in line ";
  row += std::to_string(TheTrap().CurrentLine().value);
  console::PrintLine("");
  console::PrintLine(row);
}

// A close that fails while the program ends is reported once and its file dropped: the file
// layer frees the slot of a close that raises, so every pass closes at least one file and the
// end always reaches the return.
bool CloseFilesForEnd() {
  bool clean = true;
  for (;;) {
    try {
      textfile::CloseAllFiles();
      return clean;
    } catch (const Failure& failure) {
      PrintUnhandledFailure(failure.code);
      clean = false;
    }
  }
}

}  // namespace

void StartProgram(const Seams& seams) {
  TheTrap().Reset();
  console::ResetSignalFlags();
  textfile::ResetFiles(*seams.host);
  console::OpenConsole(*seams.front_end, *seams.keys, *seams.clock);
}

void PrintUnhandledFailure(errortrap::ErrorCode code) {
  PrintWithLine(errortrap::MessageFor(code));
}

void PrintStopMessage() { PrintWithLine("STOP"); }

void PrintBreakMessage() {
  console::PrintLine("");
  console::PrintText("*Break*");
}

int RunEndSequence(Ending ending) {
  TheTrap().BeginEnd();
  console::PrintLine("");
  bool clean = CloseFilesForEnd();
  console::CloseConsole(ending == Ending::kNormal);
  bool succeeded = ending == Ending::kNormal && !TheTrap().InHandler() && clean;
  return succeeded ? 0 : 1;
}

}  // namespace run
