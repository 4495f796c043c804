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
/// of rows instead of moving cells, and the codes or the attributes of a row that are all one
/// byte (blanks, the printing colour) are kept as that byte until a write makes them
/// otherwise, so printing a long file costs no copying and no filling.
class Grid {
 public:
  explicit Grid(int width = kMaxWidth);

  int Width() const { return width_; }
  /// A mode set: the new width, every cell blank.
  void Reset(int width, Cell blank);

  Cell At(int row, int col) const {
    std::size_t slot = Slot(row);
    return Cell{codes_.At(slot, Column(col)), attributes_.At(slot, Column(col))};
  }
  void Put(int row, int col, Cell cell);
  /// The codes of a row, columns 1 to W at [0] to [W - 1].
  const std::uint8_t* RowCodes(int row) const;
  /// The attributes of a row, columns 1 to W at [0] to [W - 1].
  const std::uint8_t* RowAttributes(int row) const;
  /// Writes `count` codes into a row from column `col` on, all with one attribute.
  void PutRun(int row, int col, const std::uint8_t* codes, int count, std::uint8_t attribute);
  void FillRow(int row, Cell cell);
  /// Rows 2-24 move up to rows 1-23; row 24 becomes blanks with the given attribute.
  void ScrollUp(std::uint8_t blank_attribute);

 private:
  static constexpr std::uint8_t kBlankCode = 32;
  static constexpr std::int16_t kMixed = -1;

  // One byte of each cell, its code or its attribute, in every slot. A slot whose cells all
  // hold the same byte is kept as just that byte in `one`; `cells` holds a slot's bytes only
  // when its `one` is kMixed.
  struct Layer {
    std::array<std::array<std::uint8_t, kMaxWidth>, kRows> cells{};
    std::array<std::int16_t, kRows> one{};

    std::uint8_t At(std::size_t slot, std::size_t column) const {
      return one[slot] != kMixed ? static_cast<std::uint8_t>(one[slot]) : cells[slot][column];
    }
    const std::uint8_t* Row(std::size_t slot) const;
  };

  // Row r of 1-24 lives in slot (first_ + r - 1) % 24; row 25 always in slot 24. Codes and
  // attributes are kept apart so that a row of text is a plain run of bytes.
  static std::size_t Column(int col) { return static_cast<std::size_t>(col - 1); }
  std::size_t Slot(int row) const {
    if (row == kKeyLineRow) return kKeyLineRow - 1;
    std::size_t slot = first_ + static_cast<std::size_t>(row - 1);
    return slot < kLastPrintRow ? slot : slot - kLastPrintRow;
  }
  bool CoversRow(int col, int count) const { return col == 1 && count >= width_; }
  // The slot's cells from `col` on, `count` of them, are about to be written each with a byte
  // of its own: a slot kept as one byte gets its cells, unless the write covers the whole row.
  void Unfold(Layer& layer, std::size_t slot, int col, int count) const;
  // The slot's cells from `col` on, `count` of them, take `byte`; a slot kept as one byte
  // stays so when that is the byte, or when the write covers the whole row.
  void SetCells(Layer& layer, std::size_t slot, int col, int count, std::uint8_t byte) const;

  int width_;
  std::size_t first_ = 0;
  Layer codes_;
  Layer attributes_;
};

}  // namespace console
