#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/front_end.h"
#include "console/grid.h"
#include "console/tone.h"
#include "platform/cell_look.h"
#include "platform/display_sequences.h"
#include "platform/flush_pacer.h"

namespace platform {

/// How the cells are drawn: glyphs in UTF-8 or as ASCII stand-ins, and in their colours or in
/// the display's default colours (bright as bold, blink kept).
struct DrawingChoices {
  bool utf8 = true;
  bool colour = true;
};

/// The grid on a display of character cells driven by sequences: a terminal through its
/// description, or a console that takes virtual-terminal sequences. It keeps what the display
/// shows and writes only what changed: a scroll of rows 1-24 goes out as a scroll of the
/// display's region, and output is brought up to date before a key is awaited, before a tone,
/// at the end, and otherwise at least every few milliseconds while printing goes on.
///
/// The grid sits at the display's top left on black, the rest of a larger display blank. A
/// display of 24 rows shows rows 1-24. One smaller than W columns and 24 rows shows only a
/// notice of the size it needs until it is large enough again, and then the whole grid. Every
/// code goes out only as its glyph, never as a control.
///
/// What differs between platforms (where the bytes go, the display's size, taking it and
/// giving it back, what waits outside the program) is the subclass's.
class SequenceFrontEnd : public console::FrontEnd {
 public:
  /// Draws a grid `width` columns wide; the lag is measured on `clock`.
  SequenceFrontEnd(const DisplaySequences& sequences, int width, DrawingChoices choices,
                   console::Clock& clock);

  /// 3 (80 columns) or 1 (40 columns) where the display has colours, 2 or 0 where not.
  std::uint8_t DisplayMode() const override;
  void Opened(const console::Grid& grid) override;
  void CharWritten(int row, int col) override;
  void CharsWritten(int row, int col, int count) override;
  void LineEnded() override;
  void Scrolled() override;
  void RowsRedrawn(int first_row, int last_row) override;
  void Beeped() override;
  void Flush() override;
  void Closed(int cursor_row, int cursor_col) override;

  /// Draws everything anew at the display's size now (after a resume or a resize).
  void Redraw();

 protected:
  /// The display's size as last drawn at.
  TerminalSize Size() const { return size_; }
  /// The display's size now; rows or columns 0 where it does not say.
  virtual TerminalSize SizeNow() const = 0;
  /// Sends bytes; false once the display takes nothing more.
  virtual bool Write(std::string_view bytes) = 0;
  /// Takes the display: `enter` now, `leave` on every way out.
  virtual void Take(std::string_view enter, std::string_view leave) = 0;
  /// What leaving writes from now on.
  virtual void SetLeave(std::string_view leave) = 0;
  virtual void Release() = 0;
  /// Looks at what waits outside the program, between two writes; may call `Redraw`.
  virtual void ServiceOutside() {}

 private:
  struct Pen {
    bool known = false;
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
  };

  bool Fits() const { return ShowsGrid(size_, width_); }
  void TakeSize();
  void Touched(int work);
  void Update();
  void ApplyScrolls();
  void DrawRow(int row, int cols);
  bool WrapScrolls(int row) const;
  void DrawLastCell(int row, int col);
  void DrawNotice();
  void MoveTo(int row, int col);
  void SetPen(const Look& look, bool blank);
  void WriteOut();
  std::string EnterString() const;
  std::string LeaveString(int row, int col) const;
  Look LookOfAttribute(std::uint8_t attribute) const;
  std::uint32_t AppearanceOf(console::Cell cell) const;
  std::uint32_t ErasedAppearance() const;
  static std::size_t Index(int row, int col) {
    const int index = (row - 1) * console::kMaxWidth + (col - 1);
    return static_cast<std::size_t>(index);
  }

  const DisplaySequences* sequences_;
  const FixedSequences* fixed_;
  int width_;
  bool utf8_;
  int colours_;          // those drawn: none when the user asks for none
  bool can_scroll_;      // a region and a scroll of it
  bool corner_scrolls_;  // writing a row's last cell can scroll, and that cannot be stopped
  FlushPacer pacer_;
  TerminalSize size_;
  const console::Grid* grid_ = nullptr;
  std::array<std::uint32_t, std::size_t{console::kRows} * console::kMaxWidth> shown_{};
  Pen pen_;
  int cursor_row_ = 0;  // 0: not known
  int cursor_col_ = 0;
  bool region_set_ = false;
  int pending_scrolls_ = 0;
  std::string out_;
  bool broken_ = false;  // the display no longer takes output
};

}  // namespace platform
