/*
 * Runs a program's output bytes through libvterm and reads the emulated screen back with 1-based
 * rows and columns, UTF-8 glyphs and PC colour numbers. Text enters through Feed; the cell and
 * text queries then ask libvterm afresh, Row and the searches building on At. Cursor visibility,
 * title, bells and use of the alternate screen come as callbacks instead and are kept in members.
 * The two mode probes act on the emulator itself: one presses a key, the other writes on the
 * screen.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <string>

#include "console/code_page.h"

namespace testing_support {
namespace {

// The terminal's colour numbers back to the PC's: the same swap both ways.
constexpr int kPcOfTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int VtermScreen::OnProperty(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  auto* v = static_cast<VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursor_visible_ = v->boolean != 0;
      break;
    // The flag is set and never cleared here, so a program that has left the alternate screen is
    // still known to have used it.
    case VTERM_PROP_ALTSCREEN:
      if (v->boolean) self->alternate_screen_used_ = true;
      break;
    case VTERM_PROP_TITLE:
      self->title_ = v->string == nullptr ? "" : v->string;
      break;
    default:
      break;
  }
  return 1;
}

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

VtermScreen::VtermScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  // Static because libvterm keeps the pointer, not a copy; one table serves every screen, as the
  // object itself comes in as `user`.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return OnProperty(prop, value, user);
    };
    c.bell = [](void* user) { return OnBell(user); };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The callbacks must be in place by now, for the reset announces the terminal's first properties
  // through them.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

VtermScreen::CellSeen VtermScreen::At(int row, int col) const {
  VTermScreenCell cell{};
  CellSeen seen;
  // A position off the screen gives the default CellSeen: an empty glyph rather than a blank, and
  // -1 for both colours.
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return seen;
  seen.glyph = cell.chars[0] == 0 ? std::string(" ") : console::EncodeUtf8(cell.chars[0]);
  seen.blink = cell.attrs.blink != 0;
  seen.bold = cell.attrs.bold != 0;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    int index = cell.fg.indexed.idx;
    if (index < 8) {
      // Bold selects the bright half of the PC's colours: index 1 is PC colour 4, and 12 when
      // bold, the same 12 that index 9 gives below without bold.
      seen.colour = kPcOfTerminal[index] + (cell.attrs.bold ? 8 : 0);
    } else if (index < 16) {
      seen.colour = kPcOfTerminal[index - 8] + 8;
    } else {
      seen.colour = 100 + index;  // a colour the program never asks for
    }
  }
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
    int index = cell.bg.indexed.idx;
    // An index from 8 up has no place among the backgrounds 0-7 and is moved out of range: 9
    // becomes 109.
    seen.background = index < 8 ? kPcOfTerminal[index] : 100 + index;
  }
  return seen;
}

std::string VtermScreen::Row(int row) const {
  std::string text;
  std::size_t kept = 0;
  for (int col = 1; col <= cols_; ++col) {
    std::string glyph = At(row, col).glyph;
    text += glyph;
    // Measured in bytes, since a glyph may take several; a row of blanks keeps none.
    if (glyph != " ") kept = text.size();
  }
  text.resize(kept);
  return text;
}

bool VtermScreen::Shows(std::string_view text) const { return RowOf(text) != 0; }

int VtermScreen::RowOf(std::string_view text, int nth) const {
  for (int row = 1; row <= rows_; ++row) {
    // `nth` goes down only on a row that holds the text, and once however often the row holds it.
    if (Row(row).find(text) != std::string::npos && --nth == 0) return row;
  }
  return 0;
}

int VtermScreen::Count(std::string_view text) const {
  int count = 0;
  for (int row = 1; row <= rows_; ++row) {
    if (Row(row).find(text) != std::string::npos) ++count;
  }
  return count;
}

std::string VtermScreen::Dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    out += std::to_string(row) + "|" + Row(row) + "\n";
  }
  return out;
}

std::pair<int, int> VtermScreen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

bool VtermScreen::KeypadTransmit() {
  char drained[256];
  // Replies left from earlier input would otherwise be read ahead of the key's bytes.
  while (vterm_output_read(vt_, drained, sizeof drained) > 0) {
  }
  vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
  std::size_t n = vterm_output_read(vt_, drained, sizeof drained);
  // Cursor up is ESC O A in application mode and ESC [ A in normal mode.
  return std::string(drained, n) == "\x1bOA";
}

bool VtermScreen::AutoWrap() {
  // X goes to the last column of row 1; Y then wraps to the start of row 2, or overwrites X when
  // wrapping is off.
  Feed("\x1b[1;" + std::to_string(cols_) + "H" + "XY");
  return At(2, 1).glyph == "Y";
}

}  // namespace testing_support
