#pragma once

#include <cstdint>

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

}  // namespace check
