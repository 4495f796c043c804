#pragma once

#include <cstdint>

#include "console/grid.h"

namespace console {

/// What the display in use is told. The printer decides everything and keeps the one grid;
/// a front end observes the grid through these events and shows it.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  /// The display mode found at start (0-3 or 7): colour or not, 40 or 80 columns.
  virtual std::uint8_t DisplayMode() const { return 3; }

  /// The console took the display over; `grid` stays valid until `Closed`.
  virtual void Opened(const Grid& grid) { (void)grid; }
  /// Printing wrote a character into cell (row, col).
  virtual void CharWritten(int row, int col) { (void)row, (void)col; }
  /// Printing wrote `count` characters into one row from column `col` on.
  virtual void CharsWritten(int row, int col, int count) {
    for (int i = 0; i < count; ++i) CharWritten(row, col + i);
  }
  /// A line end: `PrintLine`, codes 10 and 13, the fit rule, a character landing in column W,
  /// the trap's and the end's line ends. The cursor is at column 1 of the next row.
  virtual void LineEnded() {}
  /// Rows 1-24 moved up by one; row 24 is blank.
  virtual void Scrolled() {}
  /// Cells of rows first to last changed other than by printing: clearing, the key line, a mode.
  virtual void RowsRedrawn(int first_row, int last_row) { (void)first_row, (void)last_row; }
  /// A tone starts (code 7).
  virtual void Beeped() {}
  /// A key is about to be awaited: the display must show everything printed so far.
  virtual void Flush() {}
  /// The console gave the display back; the cursor is shown at (row, col).
  virtual void Closed(int cursor_row, int cursor_col) { (void)cursor_row, (void)cursor_col; }
};

}  // namespace console
