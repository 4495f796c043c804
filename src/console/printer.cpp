// The printer holds the cursor and colours and applies the rules of the PC text screen to the
// grid: printing writes rows 1-24 only; a line end on row 24 scrolls rows 1-24 and leaves row
// 25, the function-key line, where it is; a character landing in column W moves the cursor to
// the next row at once. Each change is reported to the front end as it happens.
#include "console/printer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "bytes/byte_blocks.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"

namespace console {
namespace {

constexpr int kTabWidth = 8;
constexpr int kKeySlotWidth = 8;
// The background of every colour this program sets: black.
constexpr int kBackground = 0;

// The codes with an effect of their own (7, 9, 10, 12, 13, 28, 29), as bits of the codes
// below 32; every other code is written as its glyph.
constexpr std::uint32_t kSpecialCodes =
    1u << 7 | 1u << 9 | 1u << 10 | 1u << 12 | 1u << 13 | 1u << 28 | 1u << 29;

constexpr bool IsSpecial(std::uint8_t code) {
  return code < 32 && ((kSpecialCodes >> code) & 1u) != 0;
}

// Whether no code of the text is below 32: its lowest code, taken a block at a time (the last
// block ends with the text, over codes already looked at).
bool NoneBelow32(std::string_view text) {
  using bytes::kBlockBytes;
  using bytes::LoadBlock;
  if (text.size() < kBlockBytes) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) >= 32; });
  }
  bytes::ByteBlock lowest = LoadBlock(text.data() + text.size() - kBlockBytes);
  for (std::size_t at = 0; at + kBlockBytes < text.size(); at += kBlockBytes) {
    bytes::ByteBlock block = LoadBlock(text.data() + at);
    lowest = block < lowest ? block : lowest;
  }
  return !bytes::AnySet(lowest < 32);
}

// How many codes from the start of `text` are ordinary. The common case, a text without any
// code below 32, is told by one pass over it.
std::size_t OrdinaryRun(std::string_view text) {
  if (NoneBelow32(text)) return text.size();
  std::size_t run = 0;
  while (run < text.size() && !IsSpecial(static_cast<std::uint8_t>(text[run]))) ++run;
  return run;
}

int WidthOfMode(std::uint8_t mode) { return mode <= 1 ? 40 : 80; }

// Graphics modes found at start give way to the text mode of the same width.
std::uint8_t TextModeFor(std::uint8_t mode) {
  if (mode == 4 || mode == 5) return 0;
  if (mode == 6) return 2;
  return mode;
}

}  // namespace

Printer::Printer(FrontEnd& front_end, KeySource& keys, Clock& clock, const errortrap::EndState& end)
    : front_end_(&front_end), keys_(&keys), end_(&end), tone_(clock) {}

void Printer::Open() {
  std::uint8_t mode = TextModeFor(front_end_->DisplayMode());
  start_mode_ = mode;
  key_line_on_ = false;
  SetMode(mode);
  front_end_->Opened(grid_);
  ResetColors();
  ClearScreen();
}

void Printer::InitScreen() {
  std::uint8_t requested = Width() == 40 ? 1 : 3;
  if (requested == current_mode_) return;
  ResetColors();
  SetMode(requested);
  DrawKeyLine();
  row_ = 1;
  col_ = 1;
  front_end_->RowsRedrawn(1, kRows);
}

void Printer::SetMode(std::uint8_t mode) {
  current_mode_ = mode;
  grid_.Reset(WidthOfMode(mode), Cell{32, 7});
}

void Printer::ResetColors() {
  foreground_ = 7;
  text_attribute_ = 7;
  clear_attribute_ = 7;
}

void Printer::SetKeyLine(bool on) {
  if (on == key_line_on_) return;
  key_line_on_ = on;
  DrawKeyLine();
  front_end_->RowsRedrawn(kKeyLineRow, kKeyLineRow);
}

void Printer::DrawKeyLine() {
  if (!key_line_on_) {
    grid_.FillRow(kKeyLineRow, Cell{0, clear_attribute_});
    return;
  }
  grid_.FillRow(kKeyLineRow, Cell{32, clear_attribute_});
  for (int slot = 0; slot < Width() / kKeySlotWidth; ++slot) {
    auto digit = static_cast<std::uint8_t>('0' + (slot + 1) % 10);
    grid_.Put(kKeyLineRow, slot * kKeySlotWidth + 1, Cell{digit, text_attribute_});
  }
}

void Printer::ClearScreen() {
  for (int row = 1; row <= kRows; ++row) grid_.FillRow(row, Cell{32, clear_attribute_});
  DrawKeyLine();
  row_ = 1;
  col_ = 1;
  front_end_->RowsRedrawn(1, kRows);
}

void Printer::SetColor(std::int16_t color) {
  if (color < 0 || color > 31) errortrap::RaiseError(errortrap::kIllegalFunctionCall);
  foreground_ = static_cast<std::uint8_t>(color);
  std::uint8_t blink = color >= 16 ? 0x80 : 0;
  auto attribute = static_cast<std::uint8_t>(blink | ((kBackground % 8) << 4) | (color % 16));
  text_attribute_ = attribute;
  clear_attribute_ = attribute;
}

void Printer::FitText(std::size_t length) {
  auto columns_left = static_cast<std::size_t>(Width() - (col_ - 1));
  if (length > columns_left && col_ != 1) LineEnd();
}

void Printer::PrintText(std::string_view text) {
  FitText(text.size());
  WriteText(text);
}

void Printer::WriteText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A run of ordinary codes up to the row's end goes into the grid in one piece.
    const int room_cols = Width() - col_ + 1;
    auto room = static_cast<std::size_t>(room_cols);
    std::size_t run = OrdinaryRun(text.substr(at, room));
    if (run == 0) {
      WriteChar(static_cast<std::uint8_t>(text[at++]));
      continue;
    }
    WriteRun(text.substr(at, run));
    at += run;
  }
}

void Printer::WriteRun(std::string_view run) {
  int count = static_cast<int>(run.size());
  grid_.PutRun(row_, col_, reinterpret_cast<const std::uint8_t*>(run.data()), count,
               text_attribute_);
  front_end_->CharsWritten(row_, col_, count);
  col_ += count;
  if (col_ > Width()) LineEnd();
}

void Printer::PrintLine(std::string_view text) {
  // The usual line, ordinary codes that fit in the row from the cursor on, is one run.
  const int room = Width() - col_ + 1;
  if (!text.empty() && std::ssize(text) <= room && NoneBelow32(text)) {
    WriteRun(text);
  } else {
    PrintText(text);
  }
  LineEnd();
}

void Printer::PrintNumber(std::int32_t value) {
  std::string number = value < 0 ? "-" : " ";
  number += std::to_string(std::abs(value));
  number += ' ';
  FitText(number.size());
  WriteText(number);
}

void Printer::WriteChar(std::uint8_t code) {
  switch (code) {
    case 7:
      Beep();
      break;
    case 9:
      do {
        WriteOrdinary(32);
      } while ((col_ - 1) % kTabWidth != 0);
      break;
    case 10:
    case 13:
      LineEnd();
      break;
    case 12:
      ClearScreen();
      break;
    case 28:
      if (++col_ > Width()) {
        col_ = 1;
        NextRow();
      }
      break;
    case 29:
      if (col_ > 1) {
        --col_;
      } else if (row_ > 1) {
        --row_;
        col_ = Width();
      }
      break;
    default:
      WriteOrdinary(code);
      break;
  }
}

void Printer::WriteOrdinary(std::uint8_t code) {
  grid_.Put(row_, col_, Cell{code, text_attribute_});
  front_end_->CharWritten(row_, col_);
  if (++col_ > Width()) LineEnd();
}

void Printer::LineEnd() {
  col_ = 1;
  front_end_->LineEnded();
  NextRow();
}

void Printer::NextRow() {
  if (row_ < kLastPrintRow) {
    ++row_;
    return;
  }
  grid_.ScrollUp(clear_attribute_);
  front_end_->Scrolled();
}

void Printer::Beep() {
  tone_.WaitForSilence();
  end_->CheckEndRequest();
  if (errortrap::TakeBreakFlag()) errortrap::RaiseBreak();
  front_end_->Flush();
  tone_.Start();
  front_end_->Beeped();
}

std::string Printer::NextKey(bool block) {
  if (errortrap::TakeBreakFlag()) return std::string(1, '\x03');
  end_->CheckEndRequest();
  KeyEvent event = keys_->Next(block);
  switch (event.kind) {
    case KeyEvent::Kind::kKey:
      return event.key;
    case KeyEvent::Kind::kBreak:
      return std::string(1, '\x03');
    case KeyEvent::Kind::kEnded:
      errortrap::RaiseBreak();
    case KeyEvent::Kind::kNone:
      break;
  }
  return "";
}

std::string Printer::PollKey() {
  front_end_->Flush();
  return NextKey(false);
}

std::string Printer::WaitForKey() {
  std::string key;
  // An empty answer means a signal woke the wait: the flags are looked at again, and the
  // display catches up with what the signal asked of it (a resize, a resume).
  while (key.empty()) {
    front_end_->Flush();
    key = NextKey(true);
  }
  return key;
}

void Printer::CatchUp() {
  front_end_->Flush();
  end_->CheckEndRequest();
}

void Printer::Close(bool normal) {
  SetKeyLine(false);
  if (normal && current_mode_ != start_mode_) {
    SetMode(start_mode_);
    row_ = 1;
    col_ = 1;
    front_end_->RowsRedrawn(1, kRows);
  }
  tone_.Silence();
  front_end_->Flush();
  front_end_->Closed(row_, col_);
}

}  // namespace console
