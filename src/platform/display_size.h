#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TerminalSize {
  int rows = 0;
  int cols = 0;
  bool operator==(const TerminalSize&) const = default;
};

/// The fewest rows the screen is drawn on: rows 1-24, without the function-key line of row 25,
/// which is blank at every key wait.
inline constexpr int kMinDisplayRows = 24;
/// The fewest columns: those of the 40-column screen.
inline constexpr int kMinDisplayColumns = 40;

/// Why a display of `size` is too small for any screen, in the words of a line for standard
/// error naming the `display` ("terminal", "console") and the size the screen needs; empty
/// when it is not.
std::string TooSmallRefusal(std::string_view display, TerminalSize size);
/// The grid's width on a display of `cols` columns: 80 from 80 columns on, else 40.
int GridWidthFor(int cols);
/// Whether a display of `size` shows a grid `width` columns wide.
bool ShowsGrid(TerminalSize size, int width);
/// What a display too small for a grid `width` columns wide shows at its top left instead: the
/// longest of a few notices of the size it needs that fits in `room` columns.
std::string TooSmallNotice(int width, int room);

}  // namespace platform
