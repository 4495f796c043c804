/*
 * Holds the size rules of the screen: whether a display is refused, which grid width it gets,
 * whether that grid still fits, and what to show when it does not.
 */
#include "platform/display_size.h"

#include <algorithm>

#include "console/grid.h"

namespace platform {

std::string TooSmallRefusal(std::string_view display, TerminalSize size) {
  if (size.cols >= kMinDisplayColumns && size.rows >= kMinDisplayRows) return "";
  return "the " + std::string(display) + " has " + std::to_string(size.cols) + " columns and " +
         std::to_string(size.rows) + " rows; the screen needs at least " +
         std::to_string(kMinDisplayColumns) + " columns and " + std::to_string(kMinDisplayRows) +
         " rows";
}

int GridWidthFor(int cols) { return cols >= console::kMaxWidth ? console::kMaxWidth : 40; }

bool ShowsGrid(TerminalSize size, int width) {
  return size.rows >= kMinDisplayRows && size.cols >= width;
}

std::string TooSmallNotice(int width, int room) {
  const std::string size = std::to_string(width) + "x" + std::to_string(kMinDisplayRows);
  // Longest first, so the first that fits wins: at width 80 they take 29, 16 and 11 characters.
  for (const std::string& notice :
       {"Window too small: needs " + size, "Too small: " + size, "Needs " + size}) {
    if (static_cast<int>(notice.size()) <= room) return notice;
  }
  // A negative room would become a huge length and return the whole size; clamped, it gives an
  // empty text.
  return size.substr(0, static_cast<std::size_t>(std::max(room, 0)));
}

}  // namespace platform
