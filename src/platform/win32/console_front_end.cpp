// The console keeps a buffer of cells and shows a window onto it. Cells are written a changed
// run at a time, so a frame costs what changed; a scroll of rows 1-24 is drawn as the rows it
// changed (at most 24 rows of 80 cells).
#include "platform/win32/console_front_end.h"

#include <algorithm>
#include <string>

#include "platform/code_page.h"

namespace platform {
namespace {

using console::Cell;
using console::Grid;

// The escape sequences' colour numbers for the PC's: red and blue change places.
constexpr int kSequenceColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::uint32_t Appearance(Cell cell) {
  return cell.code | static_cast<std::uint32_t>(cell.attribute) << 8;
}

wchar_t GlyphOf(std::uint8_t code) {
  // Code page 437 lies within the first 65,536 characters, so a glyph is one UTF-16 unit.
  return static_cast<wchar_t>(GlyphCodePoint(code));
}

std::wstring PenSequence(std::uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::wstring sequence = L"\x1b[0;";
  sequence += std::to_wstring((foreground >= 8 ? 90 : 30) + kSequenceColour[foreground & 7]);
  sequence += L";" + std::to_wstring(40 + kSequenceColour[background]);
  if ((attribute & 0x80) != 0) sequence += L";5";
  sequence += L"m";
  return sequence;
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(HANDLE output, ConsoleGuard& guard, int width)
    : output_(output), guard_(&guard), width_(width), sequences_(guard.VirtualTerminal()) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
    origin_ = COORD{info.srWindow.Left, info.srWindow.Top};
  }
  shown_.fill(kUnknown);
}

void ConsoleFrontEnd::Opened(const Grid& grid) {
  grid_ = &grid;
  guard_->HideCursor();
  if (sequences_) out_ += L"\x1b[?7l";  // the last cell of a row must not wrap or scroll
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
      if (sequences_) {
        DrawSequences(row, col, end - col);
      } else {
        DrawCells(row, col, end - col);
      }
      col = end;
    }
  }
  WriteOut();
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

void ConsoleFrontEnd::DrawSequences(int row, int col, int count) {
  out_ += L"\x1b[" + std::to_wstring(row) + L";" + std::to_wstring(col) + L"H";
  for (int at = 0; at < count; ++at) {
    Cell cell = grid_->At(row, col + at);
    if (cell.attribute != pen_) {
      out_ += PenSequence(cell.attribute);
      pen_ = cell.attribute;
    }
    out_ += GlyphOf(cell.code);
    shown_[Index(row, col + at)] = Appearance(cell);
  }
}

void ConsoleFrontEnd::WriteOut() {
  // Some consoles take at most 64 KiB in one write.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t from = 0; from < out_.size() && !broken_; from += kPiece) {
    auto length = static_cast<DWORD>(std::min(kPiece, out_.size() - from));
    DWORD written = 0;
    if (WriteConsoleW(output_, out_.data() + from, length, &written, nullptr) == 0) broken_ = true;
  }
  out_.clear();
}

void ConsoleFrontEnd::Beeped() {
  Flush();
  out_ += L"\a";
  WriteOut();
}

void ConsoleFrontEnd::Closed(int cursor_row, int cursor_col) {
  Flush();
  if (!broken_) {
    if (sequences_) {
      out_ += L"\x1b[" + std::to_wstring(cursor_row) + L";" + std::to_wstring(cursor_col) + L"H";
      WriteOut();
    } else {
      SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + cursor_col - 1),
                                              static_cast<SHORT>(origin_.Y + cursor_row - 1)});
    }
  }
  guard_->Release();
  grid_ = nullptr;
}

}  // namespace platform
