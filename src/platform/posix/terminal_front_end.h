#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "console/front_end.h"
#include "console/grid.h"
#include "console/tone.h"
#include "platform/posix/cell_look.h"
#include "platform/posix/terminal_description.h"
#include "platform/posix/terminal_guard.h"

namespace platform {

/// The grid on a real terminal, drawn through the terminal's description. It keeps what the
/// terminal shows and writes only what changed: a scroll of rows 1-24 goes out as a scroll of
/// the terminal's region, and output is brought up to date before a key is awaited, before a
/// tone, at the end, and otherwise at least every few milliseconds while printing goes on.
/// The grid sits at the terminal's top left on a black background; a terminal smaller than the
/// grid shows what fits. Every code goes out only as its glyph, never as a control.
class TerminalFrontEnd : public console::FrontEnd {
 public:
  /// Longest time printed output waits before it goes out.
  static constexpr std::chrono::milliseconds kMaxLag{10};

  /// Draws on the terminal on `fd`; the lag is measured on `clock`.
  TerminalFrontEnd(int fd, const TerminalDescription& description, TerminalGuard& guard, bool utf8,
                   console::Clock& clock);

  /// 3 (80 columns) or 1 (40 columns) with colours, 2 or 0 without.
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

 private:
  struct Capabilities {
    std::string clear, cup, csr, ind, indn, el, sgr0, bold, blink, setaf, setab, civis, cnorm, rmam,
        smam, smkx, rmkx, bel;
    int colours = 0;
    bool erases_in_colour = false;  // bce
    bool corner_scrolls = false;    // writing the last cell scrolls, and cannot be stopped
  };
  struct Pen {
    bool known = false;
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
  };

  void Touched(int work);
  void Redraw();
  void Update();
  void ApplyScrolls();
  void DrawRow(int row, int cols);
  void MoveTo(int row, int col);
  void SetPen(const Look& look, bool blank);
  void Emit(const std::string& capability);
  void WriteOut();
  std::string EnterString() const;
  std::string LeaveString(int row, int col) const;
  Look LookOfAttribute(std::uint8_t attribute) const;
  static std::size_t Index(int row, int col) {
    const int index = (row - 1) * console::kMaxWidth + (col - 1);
    return static_cast<std::size_t>(index);
  }

  int fd_;
  const TerminalDescription* description_;
  TerminalGuard* guard_;
  bool utf8_;
  console::Clock* clock_;
  Capabilities caps_;
  TerminalSize size_;
  int width_;
  const console::Grid* grid_ = nullptr;
  std::array<std::uint32_t, std::size_t{console::kRows} * console::kMaxWidth> shown_{};
  Pen pen_;
  int cursor_row_ = 0;  // 0: not known
  int cursor_col_ = 0;
  bool region_set_ = false;
  int pending_scrolls_ = 0;
  int work_since_check_ = 0;
  console::Clock::TimePoint last_flush_{};
  std::string out_;
  bool broken_ = false;  // the terminal no longer takes output
};

}  // namespace platform
