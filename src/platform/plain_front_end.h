#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/front_end.h"
#include "platform/output_writes.h"

namespace platform {

/// The transcript front end, used when standard output is not a terminal: every character
/// printing writes goes out as its glyph in UTF-8 and every line end as "\n". Colours,
/// clearing, the key line and the cursor are not shown. Output is flushed before every wait
/// for a key and at the end; an output that takes nothing once an end is requested is given
/// up. An output that cannot be written (a full disk, a reader gone) is given up too, and the
/// run is asked to end as a failure.
class PlainFrontEnd final : public console::FrontEnd {
 public:
  explicit PlainFrontEnd(int fd) : fd_(fd) {}
  ~PlainFrontEnd() override;

  void Opened(const console::Grid& grid) override { grid_ = &grid; }
  void CharWritten(int row, int col) override;
  void CharsWritten(int row, int col, int count) override;
  void LineEnded() override;
  void Flush() override;
  void Closed(int cursor_row, int cursor_col) override;

  /// Why the transcript could not be written; none while it could, or when it was given up
  /// once an end was requested.
  const std::optional<WriteFailure>& Lost() const { return lost_; }

 private:
  // Makes room for `bytes` more, writing out what is pending when the buffer cannot take them.
  char* Reserve(std::size_t bytes);
  // Each code as its glyph, apart from the run of printable ASCII that nearly every one is.
  [[gnu::noinline]] void WriteGlyphs(const std::uint8_t* codes, std::size_t length);

  // A write to a file costs the system much the same however long it is, so a transcript
  // goes out in pieces of this size. The buffer is filled in whole at the start, so that
  // the memory it takes is the same for a short transcript and a long one.
  static constexpr std::size_t kPending = std::size_t{512} * 1024;

  int fd_;
  const console::Grid* grid_ = nullptr;
  std::vector<char> pending_ = std::vector<char>(kPending);
  std::size_t used_ = 0;
  bool given_up_ = false;
  std::optional<WriteFailure> lost_;
};

}  // namespace platform
