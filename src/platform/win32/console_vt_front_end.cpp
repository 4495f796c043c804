/*
 * Ties the shared sequence drawing to one console handle: the console is asked for its size afresh
 * each time, and what undoes the takeover is left with the guard.
 */
#include "platform/win32/console_vt_front_end.h"

namespace platform {

const ConsoleSequences ConsoleVtFrontEnd::kSequences;

ConsoleVtFrontEnd::ConsoleVtFrontEnd(HANDLE output, ConsoleGuard& guard, int width,
                                     DrawingChoices choices, console::Clock& clock)
    : SequenceFrontEnd(kSequences, width, choices, clock), output_(output), guard_(&guard) {}

TerminalSize ConsoleVtFrontEnd::SizeNow() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) == 0) return {};
  // Both edges are inclusive: a window from row 0 to row 24 has 25.
  return {info.srWindow.Bottom - info.srWindow.Top + 1,
          info.srWindow.Right - info.srWindow.Left + 1};
}

void ConsoleVtFrontEnd::Take(std::string_view enter, std::string_view leave) {
  guard_->HideCursor();
  // The guard knows the leave sequences before any enter byte is written.
  guard_->SetLeave(leave);
  WriteConsoleText(output_, enter);
}

void ConsoleVtFrontEnd::ServiceOutside() {
  TerminalSize now = SizeNow();
  if (now.rows > 0 && now.cols > 0 && !(now == Size())) Redraw();
}

}  // namespace platform
