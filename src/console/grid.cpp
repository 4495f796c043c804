// The grid keeps every row at the widest width so that a mode change never reallocates; only
// the first W cells of a row are part of the screen.
#include "console/grid.h"

#include <algorithm>

namespace console {

Grid::Grid(int width) : width_(width) {}

void Grid::Reset(int width, Cell blank) {
  width_ = width;
  first_ = 0;
  for (int row = 1; row <= kRows; ++row) FillRow(row, blank);
}

void Grid::PutRun(int row, int col, const std::uint8_t* codes, int count, std::uint8_t attribute) {
  std::size_t slot = Slot(row);
  auto length = static_cast<std::size_t>(count);
  std::copy_n(codes, length, codes_[slot].begin() + (col - 1));
  std::fill_n(attributes_[slot].begin() + (col - 1), length, attribute);
}

void Grid::FillRow(int row, Cell cell) {
  std::size_t slot = Slot(row);
  codes_[slot].fill(cell.code);
  attributes_[slot].fill(cell.attribute);
}

void Grid::ScrollUp(std::uint8_t blank_attribute) {
  // The old row 1 becomes the new row 24.
  first_ = first_ + 1 < kLastPrintRow ? first_ + 1 : 0;
  FillRow(kLastPrintRow, Cell{32, blank_attribute});
}

}  // namespace console
