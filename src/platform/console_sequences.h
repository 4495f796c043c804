#pragma once

#include "platform/display_sequences.h"

namespace platform {

/// The sequences of a console that takes virtual-terminal sequences (ECMA-48 with the usual
/// private modes), built in where there is no terminal description: 16 colours, erasing in
/// the background colour, and no wrap at the row's end, which the console is told to leave.
class ConsoleSequences : public DisplaySequences {
 public:
  ConsoleSequences();

  const FixedSequences& Fixed() const override { return fixed_; }
  std::string MoveTo(int row, int col) const override;
  std::string ScrollRegion(int top, int bottom) const override;
  std::string ScrollUp(int count) const override;
  std::string InsertCharacters(int count) const override;
  std::string Foreground(int colour) const override;
  std::string Background(int colour) const override;

 private:
  FixedSequences fixed_;
};

}  // namespace platform
