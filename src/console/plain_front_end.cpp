/*
 * Turns printing events into UTF-8 text, gathered in one buffer and written to a file descriptor.
 * Opened must come before any character event, because glyphs are looked up from the grid it
 * supplies.
 */
#include "console/plain_front_end.h"

#include <unistd.h>

#include <cerrno>

#include "console/code_page.h"

namespace console {
namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

}  // namespace

// Sends what is still pending if Closed never came.
PlainFrontEnd::~PlainFrontEnd() { Flush(); }

void PlainFrontEnd::CharWritten(int row, int col) {
  pending_ += GlyphUtf8(grid_->At(row, col).code);
  WriteIfFull();
}

void PlainFrontEnd::CharsWritten(int row, int col, int count) {
  const Cell* cells = grid_->RowCells(row) + (col - 1);
  for (int i = 0; i < count; ++i) {
    std::uint8_t code = cells[i].code;
    // Printable ASCII is its own glyph.
    if (code >= 32 && code < 127) {
      pending_ += static_cast<char>(code);
    } else {
      pending_ += GlyphUtf8(code);
    }
  }
  WriteIfFull();
}

void PlainFrontEnd::LineEnded() {
  pending_ += '\n';
  WriteIfFull();
}

void PlainFrontEnd::WriteIfFull() {
  if (pending_.size() >= kWriteChunk) Flush();
}

void PlainFrontEnd::Flush() {
  std::size_t written = 0;
  // One write may take only part: if 65536 of 70000 bytes go out, the next pass offers the
  // remaining 4464.
  while (written < pending_.size()) {
    ssize_t n = write(fd_, pending_.data() + written, pending_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a transcript nobody reads any more is dropped, never retried forever
    written += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

void PlainFrontEnd::Closed(int, int) {
  Flush();
  grid_ = nullptr;
}

}  // namespace console
