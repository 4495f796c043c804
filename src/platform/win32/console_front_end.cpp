// The console keeps a buffer of cells and shows a window onto it. Cells are written a changed
// run at a time, so a frame costs what changed; a scroll of rows 1-24 is drawn as the cells it
// changed (at most 24 rows of 80). Each flush looks where the window is first: a window moved
// or resized is blanked and drawn anew.
#include "platform/win32/console_front_end.h"

#include <algorithm>
#include <string>

#include "console/code_page.h"

namespace platform {
namespace {

using console::Cell;
using console::Grid;

constexpr WORD kBlackBlank = 0x07;

wchar_t GlyphOf(std::uint8_t code) {
  // Code page 437 lies within the first 65,536 characters, so a glyph is one UTF-16 unit.
  return static_cast<wchar_t>(console::GlyphCodePoint(code));
}

bool SameWindow(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(HANDLE output, ConsoleGuard& guard, int width, bool colour,
                                 console::Clock& clock)
    : output_(output), guard_(&guard), width_(width), colour_(colour), pacer_(clock) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) start_attribute_ = info.wAttributes;
  shown_.fill(kUnknown);
}

WORD ConsoleFrontEnd::AttributeOf(Cell cell) const {
  return colour_ ? static_cast<WORD>(cell.attribute & 0x7F) : start_attribute_;
}

std::uint32_t ConsoleFrontEnd::AppearanceOf(Cell cell) const {
  return cell.code | static_cast<std::uint32_t>(AttributeOf(cell)) << 16;
}

void ConsoleFrontEnd::Opened(const Grid& grid) {
  grid_ = &grid;
  guard_->HideCursor();
  window_ = SMALL_RECT{-1, -1, -1, -1};  // drawn anew at the first flush
  Flush();
}

void ConsoleFrontEnd::Touched(int work) {
  if (pacer_.Worked(work) && pacer_.LagPassed()) Flush();
}

void ConsoleFrontEnd::FollowWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) == 0) return;
  if (SameWindow(info.srWindow, window_)) return;
  window_ = info.srWindow;
  size_ = {window_.Bottom - window_.Top + 1, window_.Right - window_.Left + 1};
  Redraw();
}

void ConsoleFrontEnd::Blank() {
  const WORD blank = colour_ ? kBlackBlank : start_attribute_;
  for (SHORT row = window_.Top; row <= window_.Bottom && !broken_; ++row) {
    DWORD done = 0;
    auto cols = static_cast<DWORD>(size_.cols);
    COORD from{window_.Left, row};
    broken_ = FillConsoleOutputCharacterW(output_, L' ', cols, from, &done) == 0 ||
              FillConsoleOutputAttribute(output_, blank, cols, from, &done) == 0;
  }
  shown_.fill(static_cast<std::uint32_t>(32) | static_cast<std::uint32_t>(blank) << 16);
}

// The window blank, then the notice where the grid does not fit.
void ConsoleFrontEnd::Redraw() {
  Blank();
  if (ShowsGrid(size_, width_) || broken_) return;
  std::string notice = TooSmallNotice(width_, size_.cols);
  std::wstring text(notice.begin(), notice.end());
  DWORD done = 0;
  WriteConsoleOutputCharacterW(output_, text.data(), static_cast<DWORD>(text.size()),
                               COORD{window_.Left, window_.Top}, &done);
}

void ConsoleFrontEnd::Flush() {
  pacer_.Flushed();
  if (grid_ == nullptr || broken_) return;
  FollowWindow();
  if (!ShowsGrid(size_, width_)) return;
  int width = grid_->Width();
  int rows = std::min(console::kRows, size_.rows);
  for (int row = 1; row <= rows && !broken_; ++row) {
    for (int col = 1; col <= width;) {
      if (shown_[Index(row, col)] == AppearanceOf(grid_->At(row, col))) {
        ++col;
        continue;
      }
      int end = col;
      while (end <= width && shown_[Index(row, end)] != AppearanceOf(grid_->At(row, end))) ++end;
      DrawCells(row, col, end - col);
      col = end;
    }
  }
}

void ConsoleFrontEnd::DrawCells(int row, int col, int count) {
  CHAR_INFO cells[console::kMaxWidth];
  for (int at = 0; at < count; ++at) {
    Cell cell = grid_->At(row, col + at);
    cells[at].Char.UnicodeChar = GlyphOf(cell.code);
    cells[at].Attributes = AttributeOf(cell);
    shown_[Index(row, col + at)] = AppearanceOf(cell);
  }
  auto left = static_cast<SHORT>(window_.Left + col - 1);
  auto top = static_cast<SHORT>(window_.Top + row - 1);
  SMALL_RECT area{left, top, static_cast<SHORT>(left + count - 1), top};
  if (WriteConsoleOutputW(output_, cells, COORD{static_cast<SHORT>(count), 1}, COORD{0, 0},
                          &area) == 0) {
    broken_ = true;
  }
}

void ConsoleFrontEnd::Beeped() {
  Flush();
  // The console sounds its own bell for the code; the PC's 800 Hz tone has no counterpart.
  DWORD written = 0;
  if (!broken_) WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

void ConsoleFrontEnd::Closed(int cursor_row, int cursor_col) {
  Flush();
  if (!ShowsGrid(size_, width_)) {
    // The notice goes: the shell gets a clean window, its cursor at the top.
    Blank();
    cursor_row = 1;
    cursor_col = 1;
  }
  if (!broken_) {
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(window_.Left + cursor_col - 1),
                                            static_cast<SHORT>(window_.Top + cursor_row - 1)});
  }
  guard_->Release();
  grid_ = nullptr;
}

}  // namespace platform
