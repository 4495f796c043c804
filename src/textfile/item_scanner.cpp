// The one scanner behind lines and items. Outside quotes a carriage return ends a line or
// item, but a line feed never does: in lines and integer items it is kept, in string items
// dropped, and a carriage return directly after line feeds is then no line end (kept in a
// line, dropped in an item). Zero bytes, the padding of a short last record among them, are
// dropped everywhere; the 255th byte collected ends the line or item at once.
#include "textfile/item_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "errortrap/trap.h"
#include "textfile/record_file.h"

namespace textfile {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kComma = ',';
constexpr std::uint8_t kCarriageReturn = '\r';
constexpr std::uint8_t kLineFeed = '\n';

// The bytes that a manner simply collects, with nothing else to decide: a run of them is taken
// from the record buffer in one piece.
struct PlainBytes {
  bool line[256];
  bool string[256];
  bool integer[256];
  bool quoted[256];
};

constexpr PlainBytes MakePlainBytes() {
  PlainBytes plain{};
  for (int byte = 0; byte < 256; ++byte) {
    bool special = byte == 0 || byte == 26;
    bool ends_line = special || byte == kLineFeed || byte == kCarriageReturn;
    plain.line[byte] = !ends_line;
    plain.string[byte] = !ends_line && byte != kComma;
    plain.integer[byte] = !ends_line && byte != kComma && byte != kBlank;
    plain.quoted[byte] = !special && byte != kQuote;
  }
  return plain;
}

constexpr PlainBytes kPlain = MakePlainBytes();

const bool* PlainFor(Manner manner, bool quoted) {
  if (quoted) return kPlain.quoted;
  switch (manner) {
    case Manner::kLine:
      return kPlain.line;
    case Manner::kString:
      return kPlain.string;
    case Manner::kInteger:
      break;
  }
  return kPlain.integer;
}

// Collects the run of plain bytes that comes next, up to the length limit; true when it took
// any. A run that uses the buffer up goes on in the next record, read just when taking the
// next byte would have read it.
bool CollectRun(RecordFile& file, Manner manner, bool quoted, Collected& into) {
  const bool* plain = PlainFor(manner, quoted);
  bool took = false;
  while (into.text.size() < kMaxItemLength && file.Refill()) {
    std::string_view unread = file.Unread();
    std::string_view room = unread.substr(0, kMaxItemLength - into.text.size());
    // In a line every byte from 32 up is plain: the usual line of text is such a run.
    std::size_t run =
        manner == Manner::kLine && !quoted ? std::min(file.TextAhead(), room.size()) : 0;
    while (run < room.size() && plain[static_cast<std::uint8_t>(room[run])]) ++run;
    into.text.append(room.data(), run);
    file.Skip(run);
    took = took || run > 0;
    if (run < unread.size()) break;
  }
  return took;
}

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
    if (CollectRun(file, manner, into.quoted, into)) {
      after_line_feed = false;
      if (into.text.size() == kMaxItemLength) return Completion::kLimit;
    }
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

// Takes what belongs to the end of a line or item.
Completion Finish(RecordFile& file, Completion completion) {
  switch (completion) {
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
  return completion;
}

// The usual line, bytes from 32 up and then its carriage return, perhaps across records, is
// taken in whole runs; true when it ended so, its carriage return and the line feed after it
// taken. Otherwise what it took is in `into` and the byte that stopped it is still to be
// taken, as a line with anything else in it goes on byte by byte from there.
bool TakeUsualLine(RecordFile& file, Collected& into) {
  while (into.text.size() < kMaxItemLength && file.Refill()) {
    std::string_view unread = file.Unread();
    std::size_t room = std::min(unread.size(), kMaxItemLength - into.text.size());
    std::size_t run = std::min(file.TextAhead(), room);
    into.text.append(unread.data(), run);
    if (run < room && static_cast<std::uint8_t>(unread[run]) == kCarriageReturn) {
      // The line feed is nearly always in the buffer too; the rest is the rule's to tell.
      if (run + 1 < unread.size() && static_cast<std::uint8_t>(unread[run + 1]) == kLineFeed) {
        file.Skip(run + 2);
      } else {
        file.Skip(run + 1);
        TakeLineFeed(file);
      }
      return true;
    }
    file.Skip(run);
    if (run < unread.size()) break;
  }
  return false;
}

// Every scan but that of a usual line, which has taken what it took into `into`.
[[gnu::noinline]] Completion ScanTheRest(RecordFile& file, Manner manner, Collected& into) {
  if (manner == Manner::kLine && !into.text.empty()) {
    if (into.text.size() == kMaxItemLength) return Completion::kLimit;
    std::optional<std::uint8_t> next = file.TakeByte();
    if (!next) return Completion::kEnd;
    return Finish(file, Collect(file, manner, *next, into));
  }
  std::uint8_t byte = TakeOrRaise(file);
  if (manner != Manner::kLine) {
    while (byte == kBlank) byte = TakeOrRaise(file);
  }
  if (manner == Manner::kString && byte == kQuote) {
    into.quoted = true;
    std::optional<std::uint8_t> next = file.TakeByte();
    if (!next) return Completion::kEnd;  // an opening quote at the very end: an empty item
    byte = *next;
  }
  return Finish(file, Collect(file, manner, byte, into));
}

}  // namespace

Completion Scan(RecordFile& file, Manner manner, Collected& into) {
  into.text.clear();
  into.quoted = false;
  if (manner == Manner::kLine && TakeUsualLine(file, into)) return Completion::kLineEnd;
  return ScanTheRest(file, manner, into);
}

}  // namespace textfile
