// The terminal shows what `shown_` says, cell by cell: a code and an attribute, or "blank in
// the terminal's default colours", or "not known" (after a resume or a resize, before the
// terminal is cleared). An update compares the grid with it and writes the cells that differ.
// A blank shows only its background, so blanks that differ only in foreground or blink are
// equal. Scrolls are counted as they happen and go out first, as one scroll of the region of
// rows 1-24, so that the rows moved need no rewriting; 24 or more scrolls at once rewrite all.
// Capability strings go out through tputs, with the description's padding.
#include "platform/posix/terminal_front_end.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string_view>

#include "platform/code_page.h"
#include "platform/output_writes.h"

namespace platform {

using console::Cell;
using console::Grid;
using console::kLastPrintRow;
using console::kMaxWidth;
using console::kRows;
namespace {

constexpr std::uint32_t kDefaultBlank = 0x10000;  // erased without a background colour
constexpr std::uint32_t kUnknown = 0x20000;
constexpr std::uint8_t kBlackBlank = 0x07;  // attribute of a blank on black
// Printing is checked on (signals to service, the clock for the lag) once this much work has
// gone by: a character written is 1, any other event 8. A look at the clock costs more than
// printing a line, and this many units take a few microseconds.
constexpr int kWorkPerCheck = 512;
constexpr int kWorkOfAnEvent = 8;

std::uint32_t Appearance(Cell cell) {
  std::uint8_t code = cell.code == 0 ? 32 : cell.code;
  if (code == 32) return 32u | (static_cast<std::uint32_t>(cell.attribute & 0x70) << 8);
  return code | (static_cast<std::uint32_t>(cell.attribute) << 8);
}

bool IsBlank(std::uint32_t appearance) { return (appearance & 0xFF) == 32 && appearance < 0x10000; }

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(int fd, const TerminalDescription& description,
                                   TerminalGuard& guard, bool utf8, console::Clock& clock)
    : fd_(fd), description_(&description), guard_(&guard), utf8_(utf8), clock_(&clock) {
  const TerminalDescription& d = description;
  caps_.clear = d.String("clear");
  caps_.cup = d.String("cup");
  caps_.csr = d.String("csr");
  caps_.ind = d.String("ind");
  caps_.indn = d.String("indn");
  caps_.el = d.String("el");
  caps_.sgr0 = d.String("sgr0");
  caps_.bold = d.String("bold");
  caps_.blink = d.String("blink");
  caps_.setaf = d.String("setaf");
  caps_.setab = d.String("setab");
  caps_.civis = d.String("civis");
  caps_.cnorm = d.String("cnorm");
  caps_.smkx = d.String("smkx");
  caps_.rmkx = d.String("rmkx");
  caps_.bel = d.String("bel");
  if (d.Flag("am")) {
    caps_.rmam = d.String("rmam");
    caps_.smam = d.String("smam");
  }
  bool has_colours = !caps_.setaf.empty() && !caps_.setab.empty() && d.Number("colors") >= 8;
  caps_.colours = has_colours ? d.Number("colors") : 0;
  caps_.erases_in_colour = has_colours && d.Flag("bce");
  caps_.corner_scrolls = d.Flag("am") && !d.Flag("xenl") && caps_.rmam.empty();
  size_ = d.SizeOf(fd_);
  width_ = size_.cols >= kMaxWidth ? kMaxWidth : 40;
  shown_.fill(kUnknown);
}

std::uint8_t TerminalFrontEnd::DisplayMode() const {
  bool wide = width_ == kMaxWidth;
  if (caps_.colours > 0) return wide ? 3 : 1;
  return wide ? 2 : 0;
}

std::string TerminalFrontEnd::EnterString() const {
  std::string enter;
  PutCapability(enter, caps_.civis);
  PutCapability(enter, caps_.rmam);
  PutCapability(enter, caps_.smkx);
  return enter;
}

std::string TerminalFrontEnd::LeaveString(int row, int col) const {
  row = std::clamp(row, 1, std::max(size_.rows, 1));
  col = std::clamp(col, 1, std::max(size_.cols, 1));
  std::string leave;
  PutCapability(leave, caps_.sgr0);
  PutCapability(leave, ExpandCapability(caps_.csr, 0, std::max(size_.rows, 1) - 1));
  PutCapability(leave, ExpandCapability(caps_.cup, row - 1, col - 1));
  PutCapability(leave, caps_.cnorm);
  PutCapability(leave, caps_.smam);
  PutCapability(leave, caps_.rmkx);
  return leave;
}

Look TerminalFrontEnd::LookOfAttribute(std::uint8_t attribute) const {
  Look look = LookOf(attribute, caps_.colours);
  if (caps_.bold.empty()) look.bold = false;
  if (caps_.blink.empty()) look.blink = false;
  return look;
}

void TerminalFrontEnd::Opened(const Grid& grid) {
  grid_ = &grid;
  guard_->OnRedraw([this] { Redraw(); });
  // Suspended or crashed, the program leaves the cursor on the bottom row for the shell.
  guard_->TakeDisplay(fd_, EnterString(), LeaveString(size_.rows, 1));
  Redraw();
}

void TerminalFrontEnd::Redraw() {
  if (grid_ == nullptr) return;
  out_.clear();  // superseded: everything is drawn anew
  TerminalSize now = description_->SizeOf(fd_);
  if (now.rows > 0 && now.cols > 0) size_ = now;
  guard_->SetLeave(LeaveString(size_.rows, 1));
  pen_ = Pen{};
  region_set_ = false;
  pending_scrolls_ = 0;
  SetPen(LookOfAttribute(kBlackBlank), true);
  PutCapability(out_, caps_.clear);
  cursor_row_ = 0;
  cursor_col_ = 0;
  shown_.fill(caps_.erases_in_colour ? Appearance(Cell{32, kBlackBlank}) : kDefaultBlank);
  Update();
  WriteOut();
}

// `work` done by printing since the last event. A flush services the signals first, so
// nothing goes out to a terminal that was given up or resized before it is taken again.
void TerminalFrontEnd::Touched(int work) {
  if (grid_ == nullptr) return;
  work_since_check_ += work;
  if (work_since_check_ < kWorkPerCheck) return;
  work_since_check_ = 0;
  if (guard_->Pending()) guard_->ServiceSignals();
  if (clock_->Now() - last_flush_ >= kMaxLag) Flush();
}

void TerminalFrontEnd::CharWritten(int, int) { Touched(1); }
void TerminalFrontEnd::CharsWritten(int, int, int count) { Touched(count); }
void TerminalFrontEnd::LineEnded() { Touched(kWorkOfAnEvent); }
void TerminalFrontEnd::RowsRedrawn(int, int) { Touched(kWorkOfAnEvent); }

void TerminalFrontEnd::Scrolled() {
  if (grid_ != nullptr) ++pending_scrolls_;
  Touched(kWorkOfAnEvent);
}

void TerminalFrontEnd::Flush() {
  if (grid_ == nullptr) return;
  if (guard_->Pending()) guard_->ServiceSignals();
  Update();
  WriteOut();
}

void TerminalFrontEnd::Beeped() {
  if (grid_ == nullptr) return;
  PutCapability(out_, caps_.bel);
  WriteOut();
}

void TerminalFrontEnd::Closed(int cursor_row, int cursor_col) {
  if (grid_ == nullptr) return;
  Update();
  WriteOut();
  guard_->SetLeave(LeaveString(cursor_row, cursor_col));
  guard_->Release();
  grid_ = nullptr;
}

void TerminalFrontEnd::Update() {
  ApplyScrolls();
  int rows = std::min(kRows, size_.rows);
  int cols = std::min(grid_->Width(), size_.cols);
  for (int row = 1; row <= rows; ++row) DrawRow(row, cols);
}

void TerminalFrontEnd::ApplyScrolls() {
  int count = pending_scrolls_;
  pending_scrolls_ = 0;
  bool can_scroll = !caps_.csr.empty() && (!caps_.ind.empty() || !caps_.indn.empty());
  // Without a region, or with 24 rows gone at once, the rows are drawn anew from the grid.
  if (count == 0 || count >= kLastPrintRow || !can_scroll || size_.rows < kLastPrintRow) return;
  if (!region_set_) {
    PutCapability(out_, ExpandCapability(caps_.csr, 0, kLastPrintRow - 1));
    region_set_ = true;
    cursor_row_ = 0;
  }
  SetPen(LookOfAttribute(kBlackBlank), true);  // the rows scrolled in take the background
  MoveTo(kLastPrintRow, 1);
  if (count > 1 && !caps_.indn.empty()) {
    PutCapability(out_, ExpandCapability(caps_.indn, count));
  } else {
    for (int n = 0; n < count; ++n) PutCapability(out_, caps_.ind);
  }
  cursor_row_ = 0;
  const int moved_cells = (kLastPrintRow - count) * kMaxWidth;
  const auto moved = static_cast<std::size_t>(moved_cells);
  std::copy_n(shown_.begin() + Index(count + 1, 1), moved, shown_.begin());
  std::uint32_t blank = caps_.erases_in_colour ? Appearance(Cell{32, kBlackBlank}) : kDefaultBlank;
  std::fill(shown_.begin() + static_cast<std::ptrdiff_t>(moved),
            shown_.begin() + Index(kLastPrintRow + 1, 1), blank);
}

void TerminalFrontEnd::DrawRow(int row, int cols) {
  const std::uint8_t* codes = grid_->RowCodes(row);
  const std::uint8_t* attributes = grid_->RowAttributes(row);
  auto cell_at = [&](int col) { return Cell{codes[col - 1], attributes[col - 1]}; };
  for (int col = 1; col <= cols; ++col) {
    Cell cell = cell_at(col);
    std::uint32_t want = Appearance(cell);
    std::uint32_t& have = shown_[Index(row, col)];
    if (have == want) continue;
    if (row == size_.rows && col == size_.cols && caps_.corner_scrolls) continue;
    if (IsBlank(want) && caps_.erases_in_colour && !caps_.el.empty()) {
      bool rest_blank = true;
      for (int at = col + 1; at <= cols && rest_blank; ++at) {
        rest_blank = Appearance(cell_at(at)) == want;
      }
      if (rest_blank) {
        MoveTo(row, col);
        SetPen(LookOfAttribute(cell.attribute), true);
        PutCapability(out_, caps_.el);
        std::fill(shown_.begin() + Index(row, col), shown_.begin() + Index(row, cols) + 1, want);
        return;
      }
    }
    MoveTo(row, col);
    SetPen(LookOfAttribute(cell.attribute), IsBlank(want));
    out_ += GlyphText(cell.code, utf8_);
    have = want;
    if (col >= size_.cols) {
      cursor_row_ = 0;  // at the right margin the terminal's cursor is its own business
    } else {
      cursor_col_ = col + 1;
    }
  }
}

void TerminalFrontEnd::MoveTo(int row, int col) {
  if (cursor_row_ == row && cursor_col_ == col) return;
  PutCapability(out_, ExpandCapability(caps_.cup, row - 1, col - 1));
  cursor_row_ = row;
  cursor_col_ = col;
}

void TerminalFrontEnd::SetPen(const Look& look, bool blank) {
  bool drop_attribute = (pen_.bold && !look.bold) || (pen_.blink && !look.blink);
  if (!pen_.known || (!blank && drop_attribute)) {
    PutCapability(out_, caps_.sgr0);
    pen_ = Pen{true, -2, -2, false, false};  // -2: the terminal's default colour
  }
  if (!blank) {
    if (look.bold && !pen_.bold) PutCapability(out_, caps_.bold);
    if (look.blink && !pen_.blink) PutCapability(out_, caps_.blink);
    pen_.bold = look.bold;
    pen_.blink = look.blink;
    if (look.foreground >= 0 && pen_.foreground != look.foreground) {
      PutCapability(out_, ExpandCapability(caps_.setaf, look.foreground));
      pen_.foreground = look.foreground;
    }
  }
  if (look.background >= 0 && pen_.background != look.background) {
    PutCapability(out_, ExpandCapability(caps_.setab, look.background));
    pen_.background = look.background;
  }
}

void TerminalFrontEnd::WriteOut() {
  last_flush_ = clock_->Now();
  // A terminal that hung up, or that takes nothing once an end is requested: its output is
  // dropped from then on, never retried for ever.
  if (!broken_ && !out_.empty()) broken_ = !WriteOutput(fd_, out_.data(), out_.size());
  out_.clear();
}

}  // namespace platform
