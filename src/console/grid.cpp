// The grid keeps every row at the widest width so that a mode change never reallocates; only
// the first W cells of a row are part of the screen.
#include "console/grid.h"

#include <algorithm>

namespace console {

Grid::Grid(int width) : width_(width) {}

void Grid::Reset(int width, Cell blank) {
  width_ = width;
  first_ = 0;
  for (auto& row : rows_) row.fill(blank);
}

void Grid::FillRow(int row, Cell cell) { std::fill_n(RowCells(row), kMaxWidth, cell); }

void Grid::ScrollUp(std::uint8_t blank_attribute) {
  // The old row 1 becomes the new row 24.
  first_ = (first_ + 1) % kLastPrintRow;
  FillRow(kLastPrintRow, Cell{32, blank_attribute});
}

}  // namespace console
