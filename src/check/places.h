#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace check {

/// A place in a text file as an editor shows it: lines from 1, ended by LF, CR LF or a lone
/// CR; columns from 1, counted in bytes.
struct Place {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  bool operator==(const Place&) const = default;
};

/// Lines and columns counted byte by byte as the bytes go past, so that nothing of them needs
/// to be kept: each byte fed is given its place.
class LineCounter {
 public:
  /// The place that the next byte, `next`, will have.
  Place Ahead(char next) const {
    if (line_ended_ || (after_carriage_return_ && next != '\n')) return {line_ + 1, 1};
    return {line_, column_};
  }
  /// The place after the last byte when nothing follows it.
  Place AtEnd() const { return Ahead('\0'); }
  /// Counts `count` more zero bytes after a zero byte: they only move the column.
  void PassZeros(std::uint32_t count) { column_ += count; }
  /// Counts `byte`; returns its place.
  Place Feed(char byte) {
    Place place = Ahead(byte);
    line_ = place.line;
    column_ = place.column + 1;
    after_carriage_return_ = byte == '\r';
    line_ended_ = byte == '\n';
    return place;
  }

 private:
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  bool after_carriage_return_ = false;  // a line feed next is part of the same line end
  bool line_ended_ = false;
};

/// The places of a text held whole, each found at once: where its lines begin, counted once as
/// `LineCounter` counts them.
class LineStarts {
 public:
  explicit LineStarts(std::string_view bytes) : size_(bytes.size()) {
    for (std::uint64_t at = 0; at < bytes.size(); ++at) {
      bool ends = bytes[at] == '\n' ||
                  (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'));
      if (ends) starts_.push_back(at + 1);
    }
  }
  /// The place of the byte at `offset`; at the end of the text or past it, the place after the
  /// last byte.
  Place At(std::uint64_t offset) const {
    offset = std::min(offset, size_);
    auto line = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                         starts_.begin());
    return {static_cast<std::uint32_t>(line),
            static_cast<std::uint32_t>(offset - starts_[line - 1] + 1)};
  }

 private:
  std::uint64_t size_;
  std::vector<std::uint64_t> starts_{0};
};

}  // namespace check
