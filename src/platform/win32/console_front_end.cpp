// The console keeps a buffer of cells and shows a window onto it. Cells are written a changed
// run at a time, so a frame costs what changed; a scroll of rows 1-24 is drawn as the cells it
// changed (at most 24 rows of 80).
#include "platform/win32/console_front_end.h"

#include "platform/code_page.h"

namespace platform {
namespace {

using console::Cell;
using console::Grid;

std::uint32_t Appearance(Cell cell) {
  return cell.code | static_cast<std::uint32_t>(cell.attribute) << 8;
}

wchar_t GlyphOf(std::uint8_t code) {
  // Code page 437 lies within the first 65,536 characters, so a glyph is one UTF-16 unit.
  return static_cast<wchar_t>(GlyphCodePoint(code));
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(HANDLE output, ConsoleGuard& guard, int width)
    : output_(output), guard_(&guard), width_(width) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
    origin_ = COORD{info.srWindow.Left, info.srWindow.Top};
  }
  shown_.fill(kUnknown);
}

void ConsoleFrontEnd::Opened(const Grid& grid) {
  grid_ = &grid;
  guard_->HideCursor();
  Flush();
}

void ConsoleFrontEnd::Touched(int work) {
  work_since_check_ += work;
  if (work_since_check_ < 256) return;
  work_since_check_ = 0;
  if (std::chrono::steady_clock::now() - last_flush_ >= kMaxLag) Flush();
}

void ConsoleFrontEnd::Flush() {
  last_flush_ = std::chrono::steady_clock::now();
  work_since_check_ = 0;
  if (grid_ == nullptr || broken_) return;
  int width = grid_->Width();
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= width;) {
      if (shown_[Index(row, col)] == Appearance(grid_->At(row, col))) {
        ++col;
        continue;
      }
      int end = col;
      while (end <= width && shown_[Index(row, end)] != Appearance(grid_->At(row, end))) ++end;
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
    cells[at].Attributes = static_cast<WORD>(cell.attribute & 0x7F);
    shown_[Index(row, col + at)] = Appearance(cell);
  }
  auto left = static_cast<SHORT>(origin_.X + col - 1);
  auto top = static_cast<SHORT>(origin_.Y + row - 1);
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
  if (!broken_) {
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + cursor_col - 1),
                                            static_cast<SHORT>(origin_.Y + cursor_row - 1)});
  }
  guard_->Release();
  grid_ = nullptr;
}

}  // namespace platform
