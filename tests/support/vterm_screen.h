#pragma once

#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;

namespace testing_support {

/// A terminal emulator fed with a program's output, read back cell by cell: glyph, PC colour,
/// blink. Rows and columns are 1-based, as the PC screen is numbered.
class VtermScreen {
 public:
  struct CellSeen {
    std::string glyph;    // UTF-8; " " for an empty cell
    int colour = -1;      // the PC colour 0-15 of the foreground; -1: the terminal's default
    int background = -1;  // the PC colour 0-7 of the background; -1: the terminal's default
    bool blink = false;
    bool bold = false;
  };

  VtermScreen(int rows, int cols);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int cols);

  CellSeen At(int row, int col) const;
  /// A row's glyphs as UTF-8, without trailing blanks.
  std::string Row(int row) const;
  /// Whether some row holds `text`.
  bool Shows(std::string_view text) const;
  /// The row that holds `text` for the `nth` time, counted from the top; 0 when none does.
  int RowOf(std::string_view text, int nth = 1) const;
  /// How many rows hold `text`.
  int Count(std::string_view text) const;
  /// The whole screen, one row a line, for failure messages.
  std::string Dump() const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  std::pair<int, int> Cursor() const;
  bool CursorVisible() const { return cursor_visible_; }
  bool EverUsedAlternateScreen() const { return alternate_screen_used_; }
  const std::string& Title() const { return title_; }
  int Bells() const { return bells_; }
  /// Whether the cursor keys send their application forms (keypad transmit mode).
  bool KeypadTransmit();
  /// Whether writing past the last column wraps. Writes on the screen: ask it last.
  bool AutoWrap();

 private:
  static int OnProperty(int prop, void* value, void* user);
  static int OnBell(void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursor_visible_ = true;
  bool alternate_screen_used_ = false;
  std::string title_;
  int bells_ = 0;
};

}  // namespace testing_support
