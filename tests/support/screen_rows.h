#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/console_fixture.h"

namespace testing_support {

/// A front end that keeps what printing wrote as rows: the raw codes of each row and, beside
/// them, the attribute byte each was written in. A line end starts the next row.
class RowsFrontEnd : public RecordingFrontEnd {
 public:
  struct Row {
    std::string text;
    std::string attributes;  // one byte per character of `text`
  };

  void CharWritten(int row, int col) override {
    RecordingFrontEnd::CharWritten(row, col);
    if (rows.empty()) rows.emplace_back();
    rows.back().text += static_cast<char>(grid->At(row, col).code);
    rows.back().attributes += static_cast<char>(grid->At(row, col).attribute);
  }
  void LineEnded() override {
    RecordingFrontEnd::LineEnded();
    if (rows.empty()) rows.emplace_back();
    rows.emplace_back();
  }

  std::vector<Row> rows;
};

}  // namespace testing_support
