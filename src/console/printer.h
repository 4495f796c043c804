#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/front_end.h"
#include "console/grid.h"
#include "console/keys.h"
#include "console/tone.h"
#include "errortrap/end_request.h"

namespace console {

/// The console's state record and its rules: cursor, colours, modes, the key line, the
/// character-writing table, the line end and the fit rule. It keeps the one grid and reports
/// every change to the front end, which only shows it.
class Printer {
 public:
  /// The console on `front_end` and `keys`, with the safe points of the run that `end` tells
  /// of.
  Printer(FrontEnd& front_end, KeySource& keys, Clock& clock, const errortrap::EndState& end);

  /// Takes the display over in the mode it was found in (graphics modes become text).
  void Open();
  /// Selects colour text at the current width; a mode change blanks the screen.
  void InitScreen();
  /// Shows or hides the function-key line; redraws row 25 only on a change.
  void SetKeyLine(bool on);
  /// Blanks all 25 rows with the clear attribute, redraws row 25, cursor to the top left.
  void ClearScreen();
  /// Colour 0-31 for all later printing and clearing; raises 5 outside that range.
  void SetColor(std::int16_t color);
  /// Prints the text and stays on the line.
  void PrintText(std::string_view text);
  /// Prints the text, then a line end.
  void PrintLine(std::string_view text);
  /// Prints a sign position, the digits and one blank; -32768 to 65535.
  void PrintNumber(std::int32_t value);
  /// The next key waiting, or "" at once; code 3 when the break flag was set.
  std::string PollKey();
  /// Waits, without spinning, for the next key, with the display brought up to date first.
  std::string WaitForKey();
  /// Brings the display up to date as a wait for a key does, reading no key: an output found
  /// lost, or another request to end, ends the run here as it would at the wait.
  void CatchUp();
  /// Gives the display back: key line off, the start mode again after a normal end if it was
  /// changed, the tone silenced, the cursor shown.
  void Close(bool normal);

  const Grid& Screen() const { return grid_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return col_; }
  int Width() const { return grid_.Width(); }
  std::uint8_t Foreground() const { return foreground_; }
  std::uint8_t TextAttribute() const { return text_attribute_; }
  std::uint8_t ClearAttribute() const { return clear_attribute_; }
  std::uint8_t StartMode() const { return start_mode_; }

 private:
  void SetMode(std::uint8_t mode);
  void ResetColors();
  void DrawKeyLine();
  void WriteText(std::string_view text);
  // Ordinary codes that fit in the row from the cursor on.
  void WriteRun(std::string_view run);
  void WriteChar(std::uint8_t code);
  void WriteOrdinary(std::uint8_t code);
  void LineEnd();
  void NextRow();
  void FitText(std::size_t length);
  void Beep();
  std::string NextKey(bool block);

  FrontEnd* front_end_;
  KeySource* keys_;
  const errortrap::EndState* end_;
  Tone tone_;
  Grid grid_;
  std::uint8_t start_mode_ = 3;
  std::uint8_t current_mode_ = 3;
  int row_ = 1;
  int col_ = 1;
  std::uint8_t foreground_ = 7;
  std::uint8_t text_attribute_ = 7;
  std::uint8_t clear_attribute_ = 7;
  bool key_line_on_ = false;
};

}  // namespace console
