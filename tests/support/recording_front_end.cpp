/*
 * Writes each console event down as a line of text, joining those that belong together. New lines
 * go in through Note, which also forgets any put or scroll in progress, so CharWritten and
 * Scrolled set their own state again after calling it. Opened must come before CharWritten, which
 * reads the character from the stored grid.
 */
#include "support/recording_front_end.h"

#include <algorithm>
#include <utility>

namespace testing_support {

void RecordingFrontEnd::Note(std::string event) {
  events.push_back(std::move(event));
  put_row_ = 0;
  scrolls_in_a_row_ = 0;
}

void RecordingFrontEnd::Opened(const console::Grid& g) {
  grid = &g;
  Note("open");
}

// A "V" at row 3, column 1 starts a new put and expects column 2 next; an "e" there turns the same
// line into "Ve".
void RecordingFrontEnd::CharWritten(int row, int col) {
  char code = static_cast<char>(grid->At(row, col).code);
  transcript += code;
  // A test may clear `events` at any time: nothing joins an event that is gone.
  if (!events.empty() && row == put_row_ && col == put_end_col_) {
    std::string& put = events.back();
    put.insert(put.size() - 1, 1, code);  // before the closing quote
  } else {
    Note("put row " + std::to_string(row) + " col " + std::to_string(col) + " \"" + code + "\"");
    put_row_ = row;
  }
  put_end_col_ = col + 1;
}

void RecordingFrontEnd::LineEnded() {
  transcript += '\n';
  Note("line end");
}

void RecordingFrontEnd::Scrolled() {
  ++scrolls;
  // On the third scroll running, the line ending in "by 2" is removed and one ending in "by 3"
  // takes its place. Once a test has cleared `events`, the count starts again at 1.
  int in_a_row = events.empty() ? 1 : scrolls_in_a_row_ + 1;
  if (in_a_row > 1) events.pop_back();
  Note("scroll 1.." + std::to_string(console::kLastPrintRow) + " by " + std::to_string(in_a_row));
  scrolls_in_a_row_ = in_a_row;
}

void RecordingFrontEnd::RowsRedrawn(int first_row, int last_row) {
  Note("redraw rows " + std::to_string(first_row) + ".." + std::to_string(last_row));
}

void RecordingFrontEnd::Beeped() {
  ++beeps;
  Note("beep");
}

void RecordingFrontEnd::Flush() {
  ++flushes;
  if (events.empty() || events.back() != "flush") Note("flush");
}

void RecordingFrontEnd::Closed(int cursor_row, int cursor_col) {
  Note("close cursor row " + std::to_string(cursor_row) + " col " + std::to_string(cursor_col));
}

std::vector<std::string> RecordingFrontEnd::EventsFrom(std::string_view start) const {
  auto at = std::find_if(events.begin(), events.end(),
                         [start](const std::string& event) { return event.starts_with(start); });
  return {at, events.end()};
}

}  // namespace testing_support
