// The grid keeps every row at the widest width so that a mode change never reallocates; only
// the first W cells of a row are part of the screen. Most rows are blank, or of the one
// attribute the printing colour gives, as they scroll in and as text is printed into them:
// the codes of such a row, or its attributes, are kept as the one byte they all hold, and
// their cells are filled in only when a write makes them otherwise, while a reader is shown a
// row of that byte from the table below.
#include "console/grid.h"

#include <algorithm>

#include "bytes/byte_blocks.h"

namespace console {
namespace {

// What a row kept as one byte is read as.
constexpr std::array<std::array<std::uint8_t, kMaxWidth>, 256> kOneByteRows = [] {
  std::array<std::array<std::uint8_t, kMaxWidth>, 256> rows{};
  for (std::size_t byte = 0; byte < rows.size(); ++byte) {
    rows[byte].fill(static_cast<std::uint8_t>(byte));
  }
  return rows;
}();

}  // namespace

const std::uint8_t* Grid::Layer::Row(std::size_t slot) const {
  return one[slot] == kMixed ? cells[slot].data()
                             : kOneByteRows[static_cast<std::size_t>(one[slot])].data();
}

Grid::Grid(int width) : width_(width) {}

void Grid::Reset(int width, Cell blank) {
  width_ = width;
  first_ = 0;
  for (int row = 1; row <= kRows; ++row) FillRow(row, blank);
}

const std::uint8_t* Grid::RowCodes(int row) const { return codes_.Row(Slot(row)); }

const std::uint8_t* Grid::RowAttributes(int row) const { return attributes_.Row(Slot(row)); }

void Grid::Unfold(Layer& layer, std::size_t slot, int col, int count) const {
  std::int16_t one = layer.one[slot];
  if (one == kMixed) return;
  if (!CoversRow(col, count)) layer.cells[slot].fill(static_cast<std::uint8_t>(one));
  layer.one[slot] = kMixed;
}

void Grid::SetCells(Layer& layer, std::size_t slot, int col, int count, std::uint8_t byte) const {
  if (layer.one[slot] == byte) return;
  if (CoversRow(col, count)) {
    layer.one[slot] = byte;  // the row is of this byte now, wholly
    return;
  }
  Unfold(layer, slot, col, count);
  std::fill_n(layer.cells[slot].data() + Column(col), static_cast<std::size_t>(count), byte);
}

void Grid::Put(int row, int col, Cell cell) {
  std::size_t slot = Slot(row);
  SetCells(codes_, slot, col, 1, cell.code);
  SetCells(attributes_, slot, col, 1, cell.attribute);
}

void Grid::PutRun(int row, int col, const std::uint8_t* codes, int count, std::uint8_t attribute) {
  using bytes::kBlockBytes;
  using bytes::StoreBlock;
  std::size_t slot = Slot(row);
  Unfold(codes_, slot, col, count);
  SetCells(attributes_, slot, col, count, attribute);
  auto length = static_cast<std::size_t>(count);
  std::uint8_t* code_cells = codes_.cells[slot].data() + Column(col);
  if (length < kBlockBytes) {
    std::copy_n(codes, length, code_cells);
    return;
  }
  // A block at a time, the last one ending with the run, over cells already written.
  for (std::size_t at = 0; at + kBlockBytes < length; at += kBlockBytes) {
    StoreBlock(code_cells + at, bytes::LoadBlock(codes + at));
  }
  std::size_t last = length - kBlockBytes;
  StoreBlock(code_cells + last, bytes::LoadBlock(codes + last));
}

void Grid::FillRow(int row, Cell cell) {
  std::size_t slot = Slot(row);
  codes_.one[slot] = cell.code;
  attributes_.one[slot] = cell.attribute;
}

void Grid::ScrollUp(std::uint8_t blank_attribute) {
  // The old row 1 becomes the new row 24.
  first_ = first_ + 1 < kLastPrintRow ? first_ + 1 : 0;
  FillRow(kLastPrintRow, Cell{kBlankCode, blank_attribute});
}

}  // namespace console
