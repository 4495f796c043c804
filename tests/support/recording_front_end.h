#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/front_end.h"
#include "console/grid.h"

namespace testing_support {

/// A front end that writes down what it is told, as a terminal script a test can read back:
/// the transcript a plain display would write, counts of the events, and the event stream one
/// line an event, in the manner of a terminal emulator's test log:
///
///   open
///   put row 3 col 1 "Version"      (characters written side by side in one row join)
///   line end
///   scroll 1..24 by 1              (scrolls in a row join)
///   redraw rows 1..25
///   beep
///   flush                          (flushes in a row join)
///   close cursor row 2 col 4
class RecordingFrontEnd : public console::FrontEnd {
 public:
  std::uint8_t DisplayMode() const override { return mode; }
  void Opened(const console::Grid& g) override;
  void CharWritten(int row, int col) override;
  void LineEnded() override;
  void Scrolled() override;
  void RowsRedrawn(int first_row, int last_row) override;
  void Beeped() override;
  void Flush() override;
  void Closed(int cursor_row, int cursor_col) override;

  /// The events from the first one that starts with `start` on (none when none does).
  std::vector<std::string> EventsFrom(std::string_view start) const;

  std::uint8_t mode = 3;
  const console::Grid* grid = nullptr;
  std::string transcript;
  std::vector<std::string> events;
  int scrolls = 0;
  int beeps = 0;
  int flushes = 0;

 private:
  void Note(std::string event);

  // Where the put that the next character would join ends; 0 when the last event is none.
  int put_row_ = 0;
  int put_end_col_ = 0;
  int scrolls_in_a_row_ = 0;
};

}  // namespace testing_support
