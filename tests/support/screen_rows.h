#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/console_fixture.h"

namespace testing_support {

/// A front end that keeps what printing wrote as rows: the raw codes of each row and, beside
/// them, the attribute byte each was written in. A line end completes the row in progress.
class RowsFrontEnd : public RecordingFrontEnd {
 public:
  struct Row {
    std::string text;
    std::string attributes;  // one byte per character of `text`
  };

  void CharWritten(int row, int col) override {
    RecordingFrontEnd::CharWritten(row, col);
    current.text += static_cast<char>(grid->At(row, col).code);
    current.attributes += static_cast<char>(grid->At(row, col).attribute);
  }
  void LineEnded() override {
    RecordingFrontEnd::LineEnded();
    rows.push_back(current);
    current = {};
  }

  void RowsRedrawn(int first_row, int last_row) override {
    RecordingFrontEnd::RowsRedrawn(first_row, last_row);
    if (first_row != console::kKeyLineRow) return;
    std::string codes;
    for (int col = 1; col <= grid->Width(); ++col) {
      codes += static_cast<char>(grid->At(first_row, col).code);
    }
    key_lines.push_back(codes);
  }

  /// The index in `rows` of the first row whose text is `text`; `rows.size()` when none is.
  std::size_t RowIndex(std::string_view text) const {
    std::size_t at = 0;
    while (at < rows.size() && rows[at].text != text) ++at;
    return at;
  }

  std::vector<Row> rows;               // the rows a line end completed
  Row current;                         // the row in progress
  std::vector<std::string> key_lines;  // the key line's codes each time it alone was redrawn
};

}  // namespace testing_support
