#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kLastPrintRow = 24;
inline constexpr int kKeyLineRow = 25;
inline constexpr int kMaxWidth = 80;

/// One character cell: a code page 437 code and its attribute byte (bits 0-3 foreground,
/// 4-6 background, 7 blink).
struct Cell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  bool operator==(const Cell&) const = default;
};

/// The text screen as data: 25 rows of W cells. Rows 1-24 scroll; row 25, the key line,
/// never moves. Rows and columns are 1-based, as the screen is numbered.
class Grid {
 public:
  explicit Grid(int width = kMaxWidth);

  int Width() const { return width_; }
  /// A mode set: the new width, every cell blank.
  void Reset(int width, Cell blank);

  Cell At(int row, int col) const { return cells_[Index(row, col)]; }
  void Put(int row, int col, Cell cell) { cells_[Index(row, col)] = cell; }
  void FillRow(int row, Cell cell);
  /// Rows 2-24 move up to rows 1-23; row 24 becomes blanks with the given attribute.
  void ScrollUp(std::uint8_t blank_attribute);

 private:
  static int Index(int row, int col) { return (row - 1) * kMaxWidth + (col - 1); }

  int width_;
  std::array<Cell, kRows * kMaxWidth> cells_{};
};

}  // namespace console
