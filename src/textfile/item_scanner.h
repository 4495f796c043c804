#pragma once

#include <cstddef>
#include <string>

namespace textfile {

class RecordFile;

/// How the scanner collects: a whole line, a string item or an integer item.
enum class Manner { kLine, kString, kInteger };

/// A line or item never holds more than this; the rest stays in the file for the next read.
inline constexpr std::size_t kMaxItemLength = 255;

/// What one scan collected: 0 to 255 bytes, and whether a string item stood in quotes.
struct Collected {
  std::string text;
  bool quoted = false;
};

/// What completed a line or item, for a reader that reports what it read.
enum class Completion { kLineEnd, kSeparator, kClosingQuote, kEndingBlank, kLimit, kEnd };

/// Collects the next line or item of an input file into `into`, and takes what belongs to its
/// end (the line feed after a carriage return, the comma after a closing quote). 62 when the
/// text has ended before the line or item begins; blanks skipped before an item count as nothing.
Completion Scan(RecordFile& file, Manner manner, Collected& into);

}  // namespace textfile
