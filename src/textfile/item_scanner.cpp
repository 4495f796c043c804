// The one scanner behind lines and items. Outside quotes a carriage return ends a line or
// item, but a line feed never does: in lines and integer items it is kept, in string items
// dropped, and a carriage return directly after line feeds is then no line end (kept in a
// line, dropped in an item). Zero bytes, the padding of a short last record among them, are
// dropped everywhere; the 255th byte collected ends the line or item at once.
#include "textfile/item_scanner.h"

#include <cstdint>
#include <optional>

#include "errortrap/trap.h"

namespace textfile {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kComma = ',';
constexpr std::uint8_t kCarriageReturn = '\r';
constexpr std::uint8_t kLineFeed = '\n';

enum class Completion { kLineEnd, kSeparator, kClosingQuote, kEndingBlank, kLimit, kEnd };

std::uint8_t TakeOrRaise(RecordFile& file) {
  std::optional<std::uint8_t> byte = file.TakeByte();
  if (!byte) errortrap::RaiseError(errortrap::kInputPastEnd);
  return *byte;
}

Completion Collect(RecordFile& file, Manner manner, std::uint8_t first, Collected& into) {
  bool after_line_feed = false;
  std::uint8_t byte = first;
  for (;;) {
    bool line_feed = false;
    if (byte == 0) {
      // dropped in every manner
    } else if (into.quoted) {
      if (byte == kQuote) return Completion::kClosingQuote;
      into.text += static_cast<char>(byte);
    } else if (byte == kLineFeed) {
      line_feed = true;
      if (manner != Manner::kString) into.text += static_cast<char>(byte);
    } else if (byte == kCarriageReturn) {
      if (!after_line_feed) return Completion::kLineEnd;
      if (manner == Manner::kLine) into.text += static_cast<char>(byte);
    } else if (byte == kComma && manner != Manner::kLine) {
      return Completion::kSeparator;
    } else if (byte == kBlank && manner == Manner::kInteger) {
      return Completion::kEndingBlank;
    } else {
      into.text += static_cast<char>(byte);
    }
    after_line_feed = line_feed;
    if (into.text.size() == kMaxItemLength) return Completion::kLimit;
    std::optional<std::uint8_t> next = file.TakeByte();
    if (!next) return Completion::kEnd;
    byte = *next;
  }
}

// A line feed directly after a carriage return belongs to it; any other byte is the next
// line's or item's.
void TakeLineFeed(RecordFile& file) {
  std::optional<std::uint8_t> byte = file.TakeByte();
  if (byte && *byte != kLineFeed) file.GiveBackByte();
}

// After a closing quote or the blank that ended an integer: the blanks, then one separator.
void TakeSeparator(RecordFile& file) {
  std::optional<std::uint8_t> byte = file.TakeByte();
  while (byte && *byte == kBlank) byte = file.TakeByte();
  if (!byte || *byte == kComma) return;
  if (*byte == kCarriageReturn) {
    TakeLineFeed(file);
  } else {
    file.GiveBackByte();
  }
}

}  // namespace

void Scan(RecordFile& file, Manner manner, Collected& into) {
  into.text.clear();
  into.quoted = false;
  std::uint8_t byte = TakeOrRaise(file);
  if (manner != Manner::kLine) {
    while (byte == kBlank) byte = TakeOrRaise(file);
  }
  if (manner == Manner::kString && byte == kQuote) {
    into.quoted = true;
    std::optional<std::uint8_t> next = file.TakeByte();
    if (!next) return;  // an opening quote at the very end: an empty item
    byte = *next;
  }
  switch (Collect(file, manner, byte, into)) {
    case Completion::kLineEnd:
      TakeLineFeed(file);
      break;
    case Completion::kClosingQuote:
    case Completion::kEndingBlank:
      TakeSeparator(file);
      break;
    case Completion::kSeparator:
    case Completion::kLimit:
    case Completion::kEnd:
      break;
  }
}

}  // namespace textfile
