// The grid keeps every row at the widest width so that a mode change never reallocates; only
// the first W cells of a row are part of the screen. Most rows are blank, or of the one
// attribute the printing colour gives, as they scroll in and as text is printed into them:
// such a row is marked as that, and its cells are filled in only when a write makes it
// otherwise, while a reader is shown a row of its kind from the tables below.
#include "console/grid.h"

#include <algorithm>

#include "errortrap/shared_byte_blocks.h"

namespace console {
namespace {

// What a blank row, and a row of each attribute, is read as.
constexpr std::array<std::uint8_t, kMaxWidth> kBlankRow = [] {
  std::array<std::uint8_t, kMaxWidth> row{};
  row.fill(32);
  return row;
}();
constexpr std::array<std::array<std::uint8_t, kMaxWidth>, 256> kOneAttributeRows = [] {
  std::array<std::array<std::uint8_t, kMaxWidth>, 256> rows{};
  for (std::size_t attribute = 0; attribute < rows.size(); ++attribute) {
    rows[attribute].fill(static_cast<std::uint8_t>(attribute));
  }
  return rows;
}();

}  // namespace

Grid::Grid(int width) : width_(width) {}

void Grid::Reset(int width, Cell blank) {
  width_ = width;
  first_ = 0;
  for (int row = 1; row <= kRows; ++row) FillRow(row, blank);
}

const std::uint8_t* Grid::RowCodes(int row) const {
  std::size_t slot = Slot(row);
  return blank_[slot] ? kBlankRow.data() : codes_[slot].data();
}

const std::uint8_t* Grid::RowAttributes(int row) const {
  std::size_t slot = Slot(row);
  std::int16_t attribute = one_attribute_[slot];
  return attribute != kMixed ? kOneAttributeRows[static_cast<std::size_t>(attribute)].data()
                             : attributes_[slot].data();
}

void Grid::PrepareCodes(std::size_t slot, int col, int count) {
  if (!blank_[slot]) return;
  if (col != 1 || count < width_) codes_[slot].fill(kBlankCode);
  blank_[slot] = false;
}

void Grid::PrepareAttributes(std::size_t slot, int col, int count, std::uint8_t attribute) {
  std::int16_t one = one_attribute_[slot];
  if (one == attribute) return;
  if (col == 1 && count >= width_) {
    one_attribute_[slot] = attribute;  // the row is of this attribute now, wholly
    return;
  }
  if (one != kMixed) attributes_[slot].fill(static_cast<std::uint8_t>(one));
  one_attribute_[slot] = kMixed;
}

void Grid::Put(int row, int col, Cell cell) {
  std::size_t slot = Slot(row);
  PrepareCodes(slot, col, 1);
  codes_[slot][Column(col)] = cell.code;
  PrepareAttributes(slot, col, 1, cell.attribute);
  if (one_attribute_[slot] == kMixed) attributes_[slot][Column(col)] = cell.attribute;
}

void Grid::PutRun(int row, int col, const std::uint8_t* codes, int count, std::uint8_t attribute) {
  using errortrap::kBlockBytes;
  using errortrap::StoreBlock;
  std::size_t slot = Slot(row);
  PrepareCodes(slot, col, count);
  PrepareAttributes(slot, col, count, attribute);
  const bool mixed = one_attribute_[slot] == kMixed;
  auto length = static_cast<std::size_t>(count);
  std::uint8_t* code_cells = codes_[slot].data() + Column(col);
  std::uint8_t* attribute_cells = attributes_[slot].data() + Column(col);
  if (length < kBlockBytes) {
    std::copy_n(codes, length, code_cells);
    if (mixed) std::fill_n(attribute_cells, length, attribute);
    return;
  }
  // A block at a time, the last one ending with the run, over cells already written.
  for (std::size_t at = 0; at + kBlockBytes < length; at += kBlockBytes) {
    StoreBlock(code_cells + at, errortrap::LoadBlock(codes + at));
  }
  std::size_t last = length - kBlockBytes;
  StoreBlock(code_cells + last, errortrap::LoadBlock(codes + last));
  if (mixed) std::fill_n(attribute_cells, length, attribute);
}

void Grid::FillRow(int row, Cell cell) {
  std::size_t slot = Slot(row);
  blank_[slot] = cell.code == kBlankCode;
  if (!blank_[slot]) codes_[slot].fill(cell.code);
  one_attribute_[slot] = cell.attribute;
}

void Grid::ScrollUp(std::uint8_t blank_attribute) {
  // The old row 1 becomes the new row 24.
  std::size_t freed = first_;
  first_ = first_ + 1 < kLastPrintRow ? first_ + 1 : 0;
  blank_[freed] = true;
  one_attribute_[freed] = blank_attribute;
}

}  // namespace console
