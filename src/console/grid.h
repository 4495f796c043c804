#pragma once

#include <array>
#include <cstddef>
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
/// never moves. Rows and columns are 1-based, as the screen is numbered. A scroll turns a ring
/// of rows instead of moving cells, so printing a long file costs no copying.
class Grid {
 public:
  explicit Grid(int width = kMaxWidth);

  int Width() const { return width_; }
  /// A mode set: the new width, every cell blank.
  void Reset(int width, Cell blank);

  Cell At(int row, int col) const {
    std::size_t slot = Slot(row);
    return Cell{codes_[slot][Column(col)], attributes_[slot][Column(col)]};
  }
  void Put(int row, int col, Cell cell) {
    std::size_t slot = Slot(row);
    codes_[slot][Column(col)] = cell.code;
    attributes_[slot][Column(col)] = cell.attribute;
  }
  /// The codes of a row, columns 1 to W at [0] to [W - 1].
  const std::uint8_t* RowCodes(int row) const { return codes_[Slot(row)].data(); }
  /// The attributes of a row, columns 1 to W at [0] to [W - 1].
  const std::uint8_t* RowAttributes(int row) const { return attributes_[Slot(row)].data(); }
  /// Writes `count` codes into a row from column `col` on, all with one attribute.
  void PutRun(int row, int col, const std::uint8_t* codes, int count, std::uint8_t attribute);
  void FillRow(int row, Cell cell);
  /// Rows 2-24 move up to rows 1-23; row 24 becomes blanks with the given attribute.
  void ScrollUp(std::uint8_t blank_attribute);

 private:
  // Row r of 1-24 lives in slot (first_ + r - 1) % 24; row 25 always in slot 24. Codes and
  // attributes are kept apart so that a row of text is a plain run of bytes.
  static std::size_t Column(int col) { return static_cast<std::size_t>(col - 1); }
  std::size_t Slot(int row) const {
    if (row == kKeyLineRow) return kKeyLineRow - 1;
    std::size_t slot = first_ + static_cast<std::size_t>(row - 1);
    return slot < kLastPrintRow ? slot : slot - kLastPrintRow;
  }

  int width_;
  std::size_t first_ = 0;
  std::array<std::array<std::uint8_t, kMaxWidth>, kRows> codes_{};
  std::array<std::array<std::uint8_t, kMaxWidth>, kRows> attributes_{};
};

}  // namespace console
