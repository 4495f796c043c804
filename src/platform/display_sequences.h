#pragma once

#include <string>

#include "platform/display_size.h"

namespace platform {

/// The sequences without parameters that a display of character cells takes, by their terminfo
/// names, ready to send (padding included); "" where the display lacks one.
struct FixedSequences {
  std::string clear, el, ind, sgr0, bold, blink, civis, cnorm, rmam, smam, smkx, rmkx, bel;
  std::string smir, rmir, ich1;  // insert mode, or one inserted character
  int colours = 0;               // 0: none
  bool bce = false;              // erasing fills with the background colour
  bool am = false;               // writing past the last column goes on on the next row
  bool xenl = false;             // ... only once the next character comes
};

/// What draws a grid on a display of character cells: a terminal type's description, or the
/// built-in description of a console. Each answer is the bytes to send, "" where the display
/// lacks the feature. Rows and columns are 1-based.
class DisplaySequences {
 public:
  virtual ~DisplaySequences() = default;

  virtual const FixedSequences& Fixed() const = 0;
  /// The cursor to (row, col).
  virtual std::string MoveTo(int row, int col) const = 0;
  /// Scrolling keeps to rows `top` to `bottom`; the cursor's place is lost.
  virtual std::string ScrollRegion(int top, int bottom) const = 0;
  /// `count` rows up at once, with the cursor on the region's bottom row.
  virtual std::string ScrollUp(int count) const = 0;
  /// `count` blanks inserted at the cursor, the rest of the row moving right.
  virtual std::string InsertCharacters(int count) const = 0;
  virtual std::string Foreground(int colour) const = 0;
  virtual std::string Background(int colour) const = 0;
};

}  // namespace platform
