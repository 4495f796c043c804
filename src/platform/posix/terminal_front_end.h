#pragma once

#include "console/tone.h"
#include "platform/posix/terminal_description.h"
#include "platform/posix/terminal_guard.h"
#include "platform/sequence_front_end.h"

namespace platform {

/// The grid on a real terminal, drawn through the terminal's description. The guard owns the
/// terminal: it writes the leave string on every way out and has the screen drawn anew after
/// a resume or a resize, which it services between two writes.
class TerminalFrontEnd : public SequenceFrontEnd {
 public:
  /// Draws on the terminal on `fd`, the grid as wide as the terminal's size allows.
  TerminalFrontEnd(int fd, const TerminalDescription& description, TerminalGuard& guard,
                   DrawingChoices choices, console::Clock& clock);

 protected:
  TerminalSize SizeNow() const override { return description_->SizeOf(fd_); }
  bool Write(std::string_view bytes) override;
  void Take(std::string_view enter, std::string_view leave) override;
  void SetLeave(std::string_view leave) override { guard_->SetLeave(leave); }
  void Release() override { guard_->Release(); }
  void ServiceOutside() override;

 private:
  int fd_;
  const TerminalDescription* description_;
  TerminalGuard* guard_;
};

}  // namespace platform
