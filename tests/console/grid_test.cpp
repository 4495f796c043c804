#include "console/grid.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
