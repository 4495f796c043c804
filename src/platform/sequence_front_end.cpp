// The display shows what `shown_` says, cell by cell: a code and an attribute, or "blank in the
// display's default colours", or "not known" (before the display is cleared). An update
// compares the grid with it and writes the cells that differ. A blank shows only its
// background, so blanks that differ only in foreground or blink are equal. Scrolls are
// counted as they happen and go out first, as one scroll of the region of rows 1-24, so that
// the rows moved need no rewriting; 24 or more scrolls at once rewrite all.
//
// A display that scrolls as soon as a row's last cell is written (at its bottom row, or at the
// bottom of the region) gets that cell through insertion: its glyph goes one column early and
// the glyph before it is inserted in front, which pushes it into place. Where the display can
// insert nothing, the cell stays blank.
#include "platform/sequence_front_end.h"

#include <algorithm>

#include "console/code_page.h"

namespace platform {

using console::Cell;
using console::Grid;
using console::kLastPrintRow;
using console::kMaxWidth;
using console::kRows;
namespace {

constexpr std::uint32_t kDefaultBlank = 0x10000 | 32;  // erased without a background colour
constexpr std::uint32_t kUnknown = 0x20000;
constexpr std::uint8_t kBlackBlank = 0x07;  // attribute of a blank on black

bool IsBlank(std::uint32_t appearance) { return (appearance & 0xFF) == 32; }

}  // namespace

SequenceFrontEnd::SequenceFrontEnd(const DisplaySequences& sequences, int width,
                                   DrawingChoices choices, console::Clock& clock)
    : sequences_(&sequences),
      fixed_(&sequences.Fixed()),
      width_(width),
      utf8_(choices.utf8),
      colours_(choices.colour ? sequences.Fixed().colours : 0),
      can_scroll_(!sequences.ScrollRegion(1, kLastPrintRow).empty() &&
                  !sequences.ScrollUp(1).empty()),
      corner_scrolls_(sequences.Fixed().am && !sequences.Fixed().xenl &&
                      sequences.Fixed().rmam.empty()),
      pacer_(clock) {
  shown_.fill(kUnknown);
}

std::uint8_t SequenceFrontEnd::DisplayMode() const {
  // Without colours drawn by the user's choice the mode stays a colour mode: a start in a
  // monochrome mode would have every end set the mode back and clear the screen.
  bool wide = width_ == kMaxWidth;
  if (fixed_->colours > 0) return wide ? 3 : 1;
  return wide ? 2 : 0;
}

std::string SequenceFrontEnd::EnterString() const {
  return fixed_->civis + fixed_->rmam + fixed_->smkx;
}

std::string SequenceFrontEnd::LeaveString(int row, int col) const {
  row = std::clamp(row, 1, std::max(size_.rows, 1));
  col = std::clamp(col, 1, std::max(size_.cols, 1));
  return fixed_->sgr0 + sequences_->ScrollRegion(1, std::max(size_.rows, 1)) +
         sequences_->MoveTo(row, col) + fixed_->cnorm + fixed_->smam + fixed_->rmkx;
}

Look SequenceFrontEnd::LookOfAttribute(std::uint8_t attribute) const {
  Look look = LookOf(attribute, colours_);
  if (fixed_->bold.empty()) look.bold = false;
  if (fixed_->blink.empty()) look.blink = false;
  return look;
}

std::uint32_t SequenceFrontEnd::AppearanceOf(Cell cell) const {
  std::uint8_t code = cell.code == 0 ? 32 : cell.code;
  if (code != 32) return code | (static_cast<std::uint32_t>(cell.attribute) << 8);
  if (colours_ == 0) return kDefaultBlank;
  return 32u | (static_cast<std::uint32_t>(cell.attribute & 0x70) << 8);
}

// What clearing and erasing leave: the black the pen is set to, where erasing takes it.
std::uint32_t SequenceFrontEnd::ErasedAppearance() const {
  return colours_ > 0 && fixed_->bce ? AppearanceOf(Cell{32, kBlackBlank}) : kDefaultBlank;
}

void SequenceFrontEnd::TakeSize() {
  TerminalSize now = SizeNow();
  if (now.rows > 0 && now.cols > 0) size_ = now;
}

void SequenceFrontEnd::Opened(const Grid& grid) {
  grid_ = &grid;
  TakeSize();
  // Suspended or crashed, the program leaves the cursor on the bottom row for the shell.
  Take(EnterString(), LeaveString(size_.rows, 1));
  Redraw();
}

void SequenceFrontEnd::Redraw() {
  if (grid_ == nullptr) return;
  out_.clear();  // superseded: everything is drawn anew
  TakeSize();
  SetLeave(LeaveString(size_.rows, 1));
  pen_ = Pen{};
  region_set_ = false;
  pending_scrolls_ = 0;
  if (Fits()) {
    SetPen(LookOfAttribute(kBlackBlank), true);  // with `bce` the display is cleared to black
  } else {
    out_ += fixed_->sgr0;  // the notice is in the display's own colours
    pen_ = Pen{true, -2, -2, false, false};
  }
  out_ += fixed_->clear;
  cursor_row_ = 0;
  cursor_col_ = 0;
  shown_.fill(ErasedAppearance());
  if (Fits()) {
    Update();
  } else {
    DrawNotice();
  }
  WriteOut();
}

void SequenceFrontEnd::DrawNotice() {
  MoveTo(1, 1);
  bool last_cell_scrolls = corner_scrolls_ && size_.rows == 1;
  out_ += TooSmallNotice(width_, size_.cols - (last_cell_scrolls ? 1 : 0));
  cursor_row_ = 0;
}

// `work` done by printing since the last event. A flush services what waits outside first,
// so nothing goes out to a display that was given up or resized before it is taken again.
void SequenceFrontEnd::Touched(int work) {
  if (grid_ == nullptr || !pacer_.Worked(work)) return;
  ServiceOutside();
  if (pacer_.LagPassed()) Flush();
}

void SequenceFrontEnd::CharWritten(int, int) { Touched(1); }
void SequenceFrontEnd::CharsWritten(int, int, int count) { Touched(count); }
void SequenceFrontEnd::LineEnded() { Touched(FlushPacer::kWorkOfAnEvent); }
void SequenceFrontEnd::RowsRedrawn(int, int) { Touched(FlushPacer::kWorkOfAnEvent); }

void SequenceFrontEnd::Scrolled() {
  if (grid_ != nullptr) ++pending_scrolls_;
  Touched(FlushPacer::kWorkOfAnEvent);
}

void SequenceFrontEnd::Flush() {
  if (grid_ == nullptr) return;
  ServiceOutside();
  Update();
  WriteOut();
}

void SequenceFrontEnd::Beeped() {
  if (grid_ == nullptr) return;
  out_ += fixed_->bel;
  WriteOut();
}

void SequenceFrontEnd::Closed(int cursor_row, int cursor_col) {
  if (grid_ == nullptr) return;
  Update();
  if (!Fits()) {
    // The notice goes: the shell gets a clean display, its cursor at the top.
    out_ += fixed_->sgr0 + fixed_->clear;
    cursor_row = 1;
    cursor_col = 1;
  }
  WriteOut();
  SetLeave(LeaveString(cursor_row, cursor_col));
  Release();
  grid_ = nullptr;
}

void SequenceFrontEnd::Update() {
  if (!Fits()) {
    pending_scrolls_ = 0;  // the whole grid is drawn once the display is large enough
    return;
  }
  ApplyScrolls();
  int rows = std::min(kRows, size_.rows);
  for (int row = 1; row <= rows; ++row) DrawRow(row, grid_->Width());
}

void SequenceFrontEnd::ApplyScrolls() {
  int count = pending_scrolls_;
  pending_scrolls_ = 0;
  // Without a region, or with 24 rows gone at once, the rows are drawn anew from the grid.
  if (count == 0 || count >= kLastPrintRow || !can_scroll_) return;
  if (!region_set_) {
    out_ += sequences_->ScrollRegion(1, kLastPrintRow);
    region_set_ = true;
    cursor_row_ = 0;
  }
  SetPen(LookOfAttribute(kBlackBlank), true);  // the rows scrolled in take the background
  MoveTo(kLastPrintRow, 1);
  out_ += sequences_->ScrollUp(count);
  cursor_row_ = 0;
  const int moved_cells = (kLastPrintRow - count) * kMaxWidth;
  const auto moved = static_cast<std::size_t>(moved_cells);
  std::copy_n(shown_.begin() + Index(count + 1, 1), moved, shown_.begin());
  std::fill(shown_.begin() + static_cast<std::ptrdiff_t>(moved),
            shown_.begin() + Index(kLastPrintRow + 1, 1), ErasedAppearance());
}

void SequenceFrontEnd::DrawRow(int row, int cols) {
  const std::uint8_t* codes = grid_->RowCodes(row);
  const std::uint8_t* attributes = grid_->RowAttributes(row);
  auto cell_at = [&](int col) { return Cell{codes[col - 1], attributes[col - 1]}; };
  const std::uint32_t erased = ErasedAppearance();
  for (int col = 1; col <= cols; ++col) {
    Cell cell = cell_at(col);
    std::uint32_t want = AppearanceOf(cell);
    std::uint32_t& have = shown_[Index(row, col)];
    if (have == want) continue;
    if (want == erased && !fixed_->el.empty()) {
      bool rest_blank = true;
      for (int at = col + 1; at <= cols && rest_blank; ++at) {
        rest_blank = AppearanceOf(cell_at(at)) == want;
      }
      if (rest_blank) {
        MoveTo(row, col);
        SetPen(LookOfAttribute(cell.attribute), true);
        out_ += fixed_->el;
        std::fill(shown_.begin() + Index(row, col), shown_.begin() + Index(row, cols) + 1, want);
        return;
      }
    }
    if (col == size_.cols && WrapScrolls(row)) {
      DrawLastCell(row, col);
      continue;
    }
    MoveTo(row, col);
    SetPen(LookOfAttribute(cell.attribute), IsBlank(want));
    out_ += GlyphText(cell.code, utf8_);
    have = want;
    if (col >= size_.cols) {
      cursor_row_ = 0;  // at the right margin the display's cursor is its own business
    } else {
      cursor_col_ = col + 1;
    }
  }
}

bool SequenceFrontEnd::WrapScrolls(int row) const {
  return corner_scrolls_ && (row == size_.rows || (region_set_ && row == kLastPrintRow));
}

void SequenceFrontEnd::DrawLastCell(int row, int col) {
  bool insert_mode = !fixed_->smir.empty() && !fixed_->rmir.empty();
  std::string insert_one = fixed_->ich1.empty() ? sequences_->InsertCharacters(1) : fixed_->ich1;
  if (!insert_mode && insert_one.empty()) return;  // stays blank: nothing else leaves it so
  const Cell last = grid_->At(row, col);
  const Cell before = grid_->At(row, col - 1);
  MoveTo(row, col - 1);
  SetPen(LookOfAttribute(last.attribute), IsBlank(AppearanceOf(last)));
  out_ += GlyphText(last.code, utf8_);
  cursor_row_ = 0;
  MoveTo(row, col - 1);
  SetPen(LookOfAttribute(before.attribute), IsBlank(AppearanceOf(before)));
  out_ += insert_mode ? fixed_->smir : insert_one;
  out_ += GlyphText(before.code, utf8_);
  if (insert_mode) out_ += fixed_->rmir;
  cursor_row_ = 0;
  shown_[Index(row, col - 1)] = AppearanceOf(before);
  shown_[Index(row, col)] = AppearanceOf(last);
}

void SequenceFrontEnd::MoveTo(int row, int col) {
  if (cursor_row_ == row && cursor_col_ == col) return;
  out_ += sequences_->MoveTo(row, col);
  cursor_row_ = row;
  cursor_col_ = col;
}

void SequenceFrontEnd::SetPen(const Look& look, bool blank) {
  bool drop_attribute = (pen_.bold && !look.bold) || (pen_.blink && !look.blink);
  if (!pen_.known || (!blank && drop_attribute)) {
    out_ += fixed_->sgr0;
    pen_ = Pen{true, -2, -2, false, false};  // -2: the display's default colour
  }
  if (!blank) {
    if (look.bold && !pen_.bold) out_ += fixed_->bold;
    if (look.blink && !pen_.blink) out_ += fixed_->blink;
    pen_.bold = look.bold;
    pen_.blink = look.blink;
    if (look.foreground >= 0 && pen_.foreground != look.foreground) {
      out_ += sequences_->Foreground(look.foreground);
      pen_.foreground = look.foreground;
    }
  }
  if (look.background >= 0 && pen_.background != look.background) {
    out_ += sequences_->Background(look.background);
    pen_.background = look.background;
  }
}

void SequenceFrontEnd::WriteOut() {
  pacer_.Flushed();
  // A display that hung up, or that takes nothing once an end is requested: its output is
  // dropped from then on, never retried for ever.
  if (!broken_ && !out_.empty()) broken_ = !Write(out_);
  out_.clear();
}

}  // namespace platform
