// The grid keeps every row at the widest width so that a mode change never reallocates; only
// the first W cells of a row are part of the screen.
#include "console/grid.h"

#include <algorithm>

namespace console {

Grid::Grid(int width) : width_(width) {}

void Grid::Reset(int width, Cell blank) {
  width_ = width;
  cells_.fill(blank);
}

void Grid::FillRow(int row, Cell cell) {
  std::fill_n(cells_.begin() + Index(row, 1), kMaxWidth, cell);
}

void Grid::ScrollUp(std::uint8_t blank_attribute) {
  std::copy(cells_.begin() + Index(2, 1), cells_.begin() + Index(kLastPrintRow + 1, 1),
            cells_.begin() + Index(1, 1));
  FillRow(kLastPrintRow, Cell{32, blank_attribute});
}

}  // namespace console
