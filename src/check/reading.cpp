// The reader tells each read of the options file with the bytes it took; they are counted once,
// in order, as they come, so that every place is known without keeping the file. Consecutive
// reads take consecutive bytes, the first beginning at the start of the file; the bytes of a
// read are counted when it is told, and what it read ahead comes again with the next one.
#include "check/reading.h"

#include <algorithm>
#include <cstddef>

namespace check {
namespace {

constexpr std::size_t kFirstBytes = 128;
// Far more than any options file holds; a file of endless zero bytes, which the reader drops,
// costs no more.
constexpr std::size_t kMostKept = std::size_t{64} << 20;
constexpr char kEndOfText = '\x1a';

// Every byte but blanks, tabs, line ends, zeros and the byte 26: what an author would see.
bool IsText(char byte) {
  return byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n' && byte != '\0' &&
         byte != kEndOfText;
}

bool IsString(Role role) { return role != Role::kOptionCount && role != Role::kCommandCount; }

}  // namespace

void Reading::Scanned(const textfile::ScanReport& report) {
  std::string_view read = report.read;
  if (report.begin == 0 && first_bytes_.empty()) first_bytes_ = read.substr(0, kFirstBytes);
  if (keep_bytes_ && report.begin <= kept_.size()) {
    std::uint64_t from = kept_.size() - report.begin;
    if (from < read.size() && kept_.size() < kMostKept) kept_ += read.substr(from);
  }
  if (report.begin != counted_) in_step_ = false;
  if (!in_step_) return;
  std::uint64_t took = std::min<std::uint64_t>(report.end - report.begin, read.size());
  std::optional<char> next;
  if (took < read.size()) next = read[took];

  if (!report.how) {
    // Nothing but blanks was left, or the file could not be read on.
    Count(read.substr(0, took), report.begin, nullptr);
    NoteTextEnd(read, report.begin, report.end);
    return;
  }

  Item item;
  item.begin = report.begin;
  item.end = report.end;
  item.how = *report.how;
  item.collected = report.collected;
  if (past_) {
    item.role = Role::kUnread;
  } else if (report.manner == textfile::Manner::kInteger) {
    if (!option_count_read_) {
      option_count_read_ = true;
      item.role = Role::kOptionCount;
    } else {
      item.role = Role::kCommandCount;
      item.option = ++groups_;
      lines_ = 0;
    }
  } else if (groups_ == 0) {
    item.role = Role::kName;
    item.option = ++names_;
  } else {
    item.role = Role::kCommandLine;
    item.option = groups_;
    item.line = ++lines_;
  }
  Count(read.substr(0, took), report.begin, &item);
  item.end_place = counter_.Ahead(next.value_or('\0'));
  if (took > 0 && next &&
      (item.how == textfile::Completion::kClosingQuote ||
       item.how == textfile::Completion::kEndingBlank)) {
    char last = read[took - 1];
    item.gives_back =
        last != ',' && last != '\r' && last != '\n' && *next != '\n' && *next != kEndOfText;
  }
  if (item.how == textfile::Completion::kEnd) {
    NoteTextEnd(read, report.begin, report.end);
    if (item.only_filler && text_end_) item.start = *text_end_;
  }
  if (item.collected.quoted && item.closing_quote_line == 0) {
    item.closing_quote_line = item.end_place.line;
  }
  items_.push_back(std::move(item));
}

void Reading::Count(std::string_view bytes, std::uint64_t from, Item* item) {
  bool found_start = false;
  std::optional<Spot> first_not_blank;
  bool closed = false;
  char before = '\0';
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    char byte = bytes[at];
    std::uint64_t offset = from + at;
    Place place = counter_.Feed(byte);
    if (byte == '\r') saw_carriage_return_ = true;
    if (byte == '\n' && !first_line_feed_) first_line_feed_ = Spot{offset, place};
    if (byte != '\0') {
      after_last_text_.offset = offset + 1;
      counter_after_last_text_ = counter_;
    }
    if (item == nullptr) continue;

    if (!found_start) {
      if (byte != ' ' && !first_not_blank) first_not_blank = Spot{offset, place};
      if (byte == ' ' || byte == '\0') continue;
      found_start = true;
      item->start = Spot{offset, place};
      item->span_end = offset + 1;
      before = byte;
      if (byte == '\n' && !item->collected.quoted) item->lone_line_feed = item->start;
      if (static_cast<unsigned char>(byte) >= 128) item->first_high_byte = item->start;
      continue;
    }
    bool on_start_line = place.line == item->start.place.line;
    bool ending_comma =
        byte == ',' && offset + 1 == item->end && item->how == textfile::Completion::kSeparator;
    if (on_start_line && IsText(byte) && !ending_comma && !closed) item->span_end = offset + 1;
    if (item->collected.quoted) {
      if (!closed && byte == '"') {
        closed = true;
        item->closing_quote_line = place.line;
        if (on_start_line) item->span_end = offset + 1;
      } else if (!closed && (byte == '\r' || byte == '\n') && !item->line_end_in_quotes) {
        item->line_end_in_quotes = Spot{offset, place};
      }
    } else {
      if (byte == '\n' && before != '\r' && !item->lone_line_feed) {
        item->lone_line_feed = Spot{offset, place};
      }
      if (byte == '"' && IsString(item->role) && !item->quote_after_start) {
        item->quote_after_start = Spot{offset, place};
      }
    }
    if (static_cast<unsigned char>(byte) >= 128 && !item->first_high_byte) {
      item->first_high_byte = Spot{offset, place};
    }
    before = byte;
  }
  if (item != nullptr) {
    if (!found_start) {
      item->start = first_not_blank.value_or(Spot{from, counter_.AtEnd()});
      item->span_end = item->start.offset;
      item->only_filler = item->how == textfile::Completion::kEnd;
    }
  }
  counted_ = from + bytes.size();
}

void Reading::NoteTextEnd(std::string_view read, std::uint64_t begin, std::uint64_t end) {
  std::uint64_t at = end - begin;
  if (at < read.size() && read[at] == kEndOfText) {
    text_end_ = Spot{end, counter_.Ahead(kEndOfText)};
    ended_by_byte_26_ = true;
  } else {
    text_end_ = Spot{after_last_text_.offset, counter_after_last_text_.AtEnd()};
  }
}

Place Reading::CountTo(std::uint64_t offset) {
  offset = std::min<std::uint64_t>(offset, kept_.size());
  if (offset > counted_) {
    Count(std::string_view(kept_).substr(counted_, offset - counted_), counted_, nullptr);
  }
  return offset < kept_.size() ? counter_.Ahead(kept_[offset]) : counter_.AtEnd();
}

}  // namespace check
