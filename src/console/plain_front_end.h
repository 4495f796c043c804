#pragma once

#include <string>

#include "console/front_end.h"

namespace console {

/// The transcript front end, used when standard output is not a terminal: every character
/// printing writes goes out as its glyph in UTF-8 and every line end as "\n". Colours,
/// clearing, the key line and the cursor are not shown. Output is flushed before every wait
/// for a key and at the end.
class PlainFrontEnd : public FrontEnd {
 public:
  explicit PlainFrontEnd(int fd) : fd_(fd) {}
  ~PlainFrontEnd() override;

  void Opened(const Grid& grid) override { grid_ = &grid; }
  void CharWritten(int row, int col) override;
  void CharsWritten(int row, int col, int count) override;
  void LineEnded() override;
  void Flush() override;
  void Closed(int cursor_row, int cursor_col) override;

 private:
  void WriteIfFull();

  int fd_;
  const Grid* grid_ = nullptr;
  std::string pending_;
};

}  // namespace console
