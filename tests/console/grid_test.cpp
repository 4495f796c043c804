#include "console/grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A run is written a block at a time where it is long enough: whatever its length and
// column, it takes exactly its own cells, and the cells around it keep what they held.
TEST(GridRun, WritesExactlyItsCells) {
  std::vector<std::uint8_t> codes(console::kMaxWidth);
  for (std::size_t at = 0; at < codes.size(); ++at)
    codes[at] = static_cast<std::uint8_t>('A' + at % 26);
  for (int col = 1; col <= console::kMaxWidth; ++col) {
    for (int count = 0; col + count - 1 <= console::kMaxWidth; ++count) {
      console::Grid grid;
      grid.Reset(console::kMaxWidth, console::Cell{'.', 7});
      grid.PutRun(3, col, codes.data(), count, 0x1e);
      for (int c = 1; c <= console::kMaxWidth; ++c) {
        bool in_run = c >= col && c < col + count;
        console::Cell expected = in_run
                                     ? console::Cell{codes[static_cast<std::size_t>(c - col)], 0x1e}
                                     : console::Cell{'.', 7};
        ASSERT_EQ(grid.At(3, c), expected)
            << "run of " << count << " from column " << col << ", column " << c;
      }
      ASSERT_EQ(grid.At(2, col), (console::Cell{'.', 7}));
      ASSERT_EQ(grid.At(4, col), (console::Cell{'.', 7}));
    }
  }
}

// The grid as the plainest model of the screen: every cell kept, a scroll moving rows.
struct PlainScreen {
  int width = console::kMaxWidth;
  std::array<std::array<console::Cell, console::kMaxWidth>, console::kRows> cells{};

  console::Cell& Cell(int row, int col) {
    return cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
  }
  void Fill(int row, console::Cell cell) {
    for (int col = 1; col <= console::kMaxWidth; ++col) Cell(row, col) = cell;
  }
};

// Rows that scroll in blank or are filled stay so only until a write makes them otherwise:
// whatever is done to them, in any order and at either width, every cell reads as the plain
// model of the screen has it, through each of the ways a front end reads a row.
TEST(GridRows, ReadAsEveryCellWasWritten) {
  std::mt19937 draw(20261225u);
  auto number = [&draw](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(draw);
  };
  // Few attributes and codes, so that writes often match what a row already holds.
  auto attribute = [&] { return static_cast<std::uint8_t>(number(0, 3) == 0 ? 0x1e : 7); };
  auto code = [&] {
    return static_cast<std::uint8_t>(number(0, 2) == 0 ? 32 : 'A' + number(0, 3));
  };
  console::Grid grid;
  PlainScreen model;
  grid.Reset(console::kMaxWidth, console::Cell{32, 7});
  for (int row = 1; row <= console::kRows; ++row) model.Fill(row, console::Cell{32, 7});
  std::string done;
  for (int step = 0; step < 4000; ++step) {
    int row = number(1, console::kRows);
    switch (number(0, 5)) {
      case 0: {  // a run, often the whole row
        int col = number(0, 1) == 0 ? 1 : number(1, model.width);
        int count = col == 1 && number(0, 1) == 0 ? model.width : number(0, model.width - col + 1);
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(count));
        for (std::uint8_t& c : codes) c = code();
        std::uint8_t a = attribute();
        grid.PutRun(row, col, codes.data(), count, a);
        for (int at = 0; at < count; ++at) {
          model.Cell(row, col + at) = console::Cell{codes[static_cast<std::size_t>(at)], a};
        }
        done += "run " + std::to_string(count) + " at " + std::to_string(row) + "," +
                std::to_string(col) + "; ";
        break;
      }
      case 1: {
        int col = number(1, model.width);
        console::Cell cell{code(), attribute()};
        grid.Put(row, col, cell);
        model.Cell(row, col) = cell;
        done += "put at " + std::to_string(row) + "," + std::to_string(col) + "; ";
        break;
      }
      case 2: {
        console::Cell cell{number(0, 1) == 0 ? std::uint8_t{0} : code(), attribute()};
        grid.FillRow(row, cell);
        model.Fill(row, cell);
        done += "fill " + std::to_string(row) + "; ";
        break;
      }
      case 3:
      case 4: {
        std::uint8_t a = attribute();
        grid.ScrollUp(a);
        for (int r = 1; r < console::kLastPrintRow; ++r) {
          model.cells[static_cast<std::size_t>(r - 1)] = model.cells[static_cast<std::size_t>(r)];
        }
        model.Fill(console::kLastPrintRow, console::Cell{32, a});
        done += "scroll; ";
        break;
      }
      default:
        if (number(0, 20) != 0) break;
        model.width = number(0, 1) == 0 ? 40 : console::kMaxWidth;
        grid.Reset(model.width, console::Cell{32, 7});
        for (int r = 1; r <= console::kRows; ++r) model.Fill(r, console::Cell{32, 7});
        done = "reset to " + std::to_string(model.width) + "; ";
        break;
    }
    for (int r = 1; r <= console::kRows; ++r) {
      const std::uint8_t* codes = grid.RowCodes(r);
      const std::uint8_t* attributes = grid.RowAttributes(r);
      for (int col = 1; col <= model.width; ++col) {
        const console::Cell expected = model.Cell(r, col);
        const auto at = static_cast<std::size_t>(col - 1);
        // The place is worded only for a cell that differs: every cell is looked at each step.
        if (grid.At(r, col) == expected && codes[at] == expected.code &&
            attributes[at] == expected.attribute) {
          continue;
        }
        const std::string where = "row " + std::to_string(r) + " column " + std::to_string(col);
        ASSERT_EQ(grid.At(r, col), expected) << where << " after " << done;
        ASSERT_EQ(codes[at], expected.code) << where << " after " << done;
        ASSERT_EQ(attributes[at], expected.attribute) << where << " after " << done;
      }
    }
  }
}

}  // namespace
