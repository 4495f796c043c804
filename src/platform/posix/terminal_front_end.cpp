/*
 * Ties sequence drawing to one real terminal: output goes straight to its descriptor, while taking
 * the display and servicing signals go through the guard.
 */
#include "platform/posix/terminal_front_end.h"

#include "platform/output_writes.h"

namespace platform {

TerminalFrontEnd::TerminalFrontEnd(int fd, const TerminalDescription& description,
                                   TerminalGuard& guard, DrawingChoices choices,
                                   console::Clock& clock)
    : SequenceFrontEnd(description, GridWidthFor(description.SizeOf(fd).cols), choices, clock),
      fd_(fd),
      description_(&description),
      guard_(&guard) {}

bool TerminalFrontEnd::Write(std::string_view bytes) {
  return WriteOutput(fd_, bytes.data(), bytes.size());
}

void TerminalFrontEnd::Take(std::string_view enter, std::string_view leave) {
  // Registered at every take because the guard's release drops the callback; it captures `this`,
  // so this object must outlive that hold.
  guard_->OnRedraw([this] { Redraw(); });
  guard_->TakeDisplay(fd_, enter, leave);
}

void TerminalFrontEnd::ServiceOutside() {
  if (guard_->Pending()) guard_->ServiceSignals();
}

}  // namespace platform
