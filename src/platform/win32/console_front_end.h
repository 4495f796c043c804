#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "console/front_end.h"
#include "console/grid.h"
#include "platform/win32/console_guard.h"

namespace platform {

/// The grid on a Windows console, at the window's top left, as cells with the PC attribute the
/// console speaks natively. Bit 7 is cleared: the console reads it as a bright background, not
/// as blinking, so blinking text shows steady. Glyphs go out as UTF-16, whatever the console's
/// code page. It keeps what the console shows and writes only the cells that changed, before
/// a key is awaited, before a tone, at the end, and otherwise at least every few milliseconds
/// while printing goes on.
class ConsoleFrontEnd : public console::FrontEnd {
 public:
  static constexpr std::chrono::milliseconds kMaxLag{10};

  /// `width` is 80 or 40, chosen from the window's size.
  ConsoleFrontEnd(HANDLE output, ConsoleGuard& guard, int width);

  /// 3 (80 columns) or 1 (40 columns): the console always has colours.
  std::uint8_t DisplayMode() const override { return width_ == 80 ? 3 : 1; }
  void Opened(const console::Grid& grid) override;
  void CharWritten(int, int) override { Touched(1); }
  void CharsWritten(int, int, int count) override { Touched(count); }
  void LineEnded() override { Touched(kWorkOfAnEvent); }
  void Scrolled() override { Touched(kWorkOfAnEvent); }
  void RowsRedrawn(int, int) override { Touched(kWorkOfAnEvent); }
  void Beeped() override;
  void Flush() override;
  void Closed(int cursor_row, int cursor_col) override;

 private:
  static constexpr int kWorkOfAnEvent = 8;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

  void Touched(int work);
  void DrawCells(int row, int col, int count);
  static std::size_t Index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * console::kMaxWidth + (col - 1));
  }

  HANDLE output_;
  ConsoleGuard* guard_;
  int width_;
  COORD origin_{};  // the window's top left in the console's buffer
  const console::Grid* grid_ = nullptr;
  std::array<std::uint32_t, console::kRows * console::kMaxWidth> shown_{};
  int work_since_check_ = 0;
  std::chrono::steady_clock::time_point last_flush_{};
  bool broken_ = false;  // the console no longer takes output
};

}  // namespace platform
