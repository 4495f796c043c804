#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "console/front_end.h"
#include "console/grid.h"
#include "console/tone.h"
#include "platform/display_size.h"
#include "platform/flush_pacer.h"
#include "platform/win32/console_guard.h"

namespace platform {

/// The grid on a Windows console that takes no sequences, as cells with the PC attribute the
/// console speaks natively. Bit 7 is cleared: the console reads it as a bright background, not
/// as blinking, so blinking text shows steady. Glyphs go out as UTF-16, whatever the console's
/// code page. It keeps what the console shows and writes only the cells that changed, before
/// a key is awaited, before a tone, at the end, and otherwise at least every few milliseconds
/// while printing goes on.
///
/// The grid sits at the window's top left, the rest of the window blank; a window of 24 rows
/// shows rows 1-24, and one too small for the grid only a notice of the size it needs. Without
/// colours every cell takes the attribute the console had at the start.
class ConsoleFrontEnd : public console::FrontEnd {
 public:
  /// `width` is 80 or 40, chosen from the window's size.
  ConsoleFrontEnd(HANDLE output, ConsoleGuard& guard, int width, bool colour,
                  console::Clock& clock);

  /// 3 (80 columns) or 1 (40 columns): the console always has colours.
  std::uint8_t DisplayMode() const override { return width_ == 80 ? 3 : 1; }
  void Opened(const console::Grid& grid) override;
  void CharWritten(int, int) override { Touched(1); }
  void CharsWritten(int, int, int count) override { Touched(count); }
  void LineEnded() override { Touched(FlushPacer::kWorkOfAnEvent); }
  void Scrolled() override { Touched(FlushPacer::kWorkOfAnEvent); }
  void RowsRedrawn(int, int) override { Touched(FlushPacer::kWorkOfAnEvent); }
  void Beeped() override;
  void Flush() override;
  void Closed(int cursor_row, int cursor_col) override;

 private:
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

  void Touched(int work);
  /// Follows the window in the console's buffer; draws it anew when it moved or was resized.
  void FollowWindow();
  void Redraw();
  /// Every cell of the window blank.
  void Blank();
  void DrawCells(int row, int col, int count);
  WORD AttributeOf(console::Cell cell) const;
  std::uint32_t AppearanceOf(console::Cell cell) const;
  static std::size_t Index(int row, int col) {
    return static_cast<std::size_t>(row - 1) * console::kMaxWidth +
           static_cast<std::size_t>(col - 1);
  }

  HANDLE output_;
  ConsoleGuard* guard_;
  int width_;
  bool colour_;
  WORD start_attribute_ = 0x07;  // the console's own colours, without colours drawn
  FlushPacer pacer_;
  SMALL_RECT window_{};  // where the window is in the console's buffer
  TerminalSize size_;
  const console::Grid* grid_ = nullptr;
  std::array<std::uint32_t, std::size_t{console::kRows} * console::kMaxWidth> shown_{};
  bool broken_ = false;  // the console no longer takes output
};

}  // namespace platform
