#pragma once

#include <windows.h>

#include "console/tone.h"
#include "platform/console_sequences.h"
#include "platform/sequence_front_end.h"
#include "platform/win32/console_guard.h"

namespace platform {

/// The grid on a console that takes virtual-terminal sequences, drawn as on a terminal with
/// the console's built-in description, so blinking cells blink wherever the console draws
/// blink. The guard writes the leave sequences when it gives the console back; a window
/// resized is drawn anew at the next flush or key wait.
class ConsoleVtFrontEnd : public SequenceFrontEnd {
 public:
  ConsoleVtFrontEnd(HANDLE output, ConsoleGuard& guard, int width, DrawingChoices choices,
                    console::Clock& clock);

 protected:
  TerminalSize SizeNow() const override;
  bool Write(std::string_view bytes) override { return WriteConsoleText(output_, bytes); }
  void Take(std::string_view enter, std::string_view leave) override;
  void SetLeave(std::string_view leave) override { guard_->SetLeave(leave); }
  void Release() override { guard_->Release(); }
  void ServiceOutside() override;

 private:
  static const ConsoleSequences kSequences;

  HANDLE output_;
  ConsoleGuard* guard_;
};

}  // namespace platform
