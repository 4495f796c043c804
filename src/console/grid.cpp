// The grid keeps every row at the widest width so that a mode change never reallocates; only
// the first W cells of a row are part of the screen.
#include "console/grid.h"

#include <algorithm>

#include "errortrap/shared_byte_blocks.h"

namespace console {

Grid::Grid(int width) : width_(width) {}

void Grid::Reset(int width, Cell blank) {
  width_ = width;
  first_ = 0;
  for (int row = 1; row <= kRows; ++row) FillRow(row, blank);
}

void Grid::PutRun(int row, int col, const std::uint8_t* codes, int count, std::uint8_t attribute) {
  using errortrap::kBlockBytes;
  using errortrap::StoreBlock;
  std::size_t slot = Slot(row);
  auto length = static_cast<std::size_t>(count);
  std::uint8_t* code_cells = codes_[slot].data() + (col - 1);
  std::uint8_t* attribute_cells = attributes_[slot].data() + (col - 1);
  if (length < kBlockBytes) {
    std::copy_n(codes, length, code_cells);
    std::fill_n(attribute_cells, length, attribute);
    return;
  }
  // A block at a time, the last one ending with the run, over cells already written.
  const errortrap::ByteBlock attributes = errortrap::ByteBlock{} + attribute;
  for (std::size_t at = 0; at + kBlockBytes < length; at += kBlockBytes) {
    StoreBlock(code_cells + at, errortrap::LoadBlock(codes + at));
    StoreBlock(attribute_cells + at, attributes);
  }
  std::size_t last = length - kBlockBytes;
  StoreBlock(code_cells + last, errortrap::LoadBlock(codes + last));
  StoreBlock(attribute_cells + last, attributes);
}

void Grid::FillRow(int row, Cell cell) {
  std::size_t slot = Slot(row);
  codes_[slot].fill(cell.code);
  attributes_[slot].fill(cell.attribute);
}

void Grid::ScrollUp(std::uint8_t blank_attribute) {
  // The old row 1 becomes the new row 24.
  std::size_t freed = first_;
  first_ = first_ + 1 < kLastPrintRow ? first_ + 1 : 0;
  codes_[freed].fill(32);
  attributes_[freed].fill(blank_attribute);
}

}  // namespace console
