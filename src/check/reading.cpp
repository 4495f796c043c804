// The questionnaire tells what each item is to it before it reads it, and the reader tells each
// read of the options file as it goes, with the bytes it takes in; they are counted once, in
// order, as they come, so that every place is known without keeping the file. Consecutive reads
// take consecutive bytes, the first beginning at the start of the file; the last piece come in is
// counted once the read says where it ended, and what lies past that end comes again with the next
// read.
#include "check/reading.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace check {
namespace {

constexpr std::size_t kFirstBytes = 128;
constexpr char kEndOfText = '\x1a';

}  // namespace

Role RoleOf(dialogue::OptionsItem::Role role) {
  switch (role) {
    case dialogue::OptionsItem::Role::kOptionCount:
      return Role::kOptionCount;
    case dialogue::OptionsItem::Role::kName:
      return Role::kName;
    case dialogue::OptionsItem::Role::kCommandCount:
      return Role::kCommandCount;
    case dialogue::OptionsItem::Role::kCommandLine:
      return Role::kCommandLine;
  }
  return Role::kUnread;
}

bool IsText(char byte) {
  return byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n' && byte != '\0' &&
         byte != kEndOfText;
}

void Reading::Keep(std::string_view bytes, std::uint64_t at) {
  if (at < kFirstBytes && first_bytes_.size() == at) {
    first_bytes_ += bytes.substr(0, kFirstBytes - at);
  }
  if (at <= kept_.size() && kept_.size() < most_kept_) {
    std::uint64_t from = kept_.size() - at;
    if (from < bytes.size()) kept_ += bytes.substr(from);
  }
}

void Reading::ItemAhead(errortrap::LineNumber step, const dialogue::OptionsItem& item) {
  ahead_ = item;
  if (std::find(steps_.begin(), steps_.end(), step) == steps_.end()) steps_.push_back(step);
}

bool Reading::ReadAt(errortrap::LineNumber step) const {
  return std::find(steps_.begin(), steps_.end(), step) != steps_.end();
}

void Reading::ScanBegins(textfile::Manner manner, std::uint64_t begin, std::string_view in_buffer) {
  if (begin != counted_) in_step_ = false;
  scan_ = Scanning{};
  scan_.item.begin = begin;
  scan_.string = manner == textfile::Manner::kString;
  pending_.assign(in_buffer);
  pending_at_ = begin;
  Keep(in_buffer, begin);
}

// A record is read only once every byte before it is taken: what came before is all the read's.
void Reading::RecordRead(std::string_view record) {
  std::uint64_t at = pending_at_ + pending_.size();
  CountPendingTo(at);
  pending_.assign(record);
  pending_at_ = at;
  Keep(record, at);
}

void Reading::CountPendingTo(std::uint64_t offset) {
  if (!in_step_) return;
  std::uint64_t from = counted_ - pending_at_;
  std::uint64_t to = std::min<std::uint64_t>(offset - pending_at_, pending_.size());
  if (to > from) Count(std::string_view(pending_).substr(from, to - from), counted_);
}

void Reading::Scanned(const textfile::ScanReport& report) {
  const std::optional<dialogue::OptionsItem> ahead = std::exchange(ahead_, std::nullopt);
  CountPendingTo(report.end);
  if (!in_step_) return;
  std::optional<char> next;
  if (report.end >= pending_at_ && report.end - pending_at_ < pending_.size()) {
    next = pending_[report.end - pending_at_];
  }
  if (!report.how) {
    // Nothing but blanks was left, or the file could not be read on.
    NoteTextEnd(next, report.end);
    return;
  }

  Item& item = scan_.item;
  item.end = report.end;
  item.how = *report.how;
  item.collected = report.collected;
  item.role = Role::kUnread;
  if (ahead && !past_) {
    item.role = RoleOf(ahead->role);
    item.option = ahead->option;
    item.line = ahead->line;
  }
  if (!scan_.found_start) {
    item.start = scan_.first_not_blank.value_or(Spot{item.begin, counter_.AtEnd()});
    item.span_end = item.start.offset;
    item.only_filler = item.how == textfile::Completion::kEnd;
  }
  // The comma that ends an item is none of its text.
  if (item.how == textfile::Completion::kSeparator && item.span_end == item.end &&
      scan_.last == ',') {
    item.span_end = scan_.span_end_before;
  }
  item.end_place = counter_.Ahead(next.value_or('\0'));
  if (item.end > item.begin && next &&
      (item.how == textfile::Completion::kClosingQuote ||
       item.how == textfile::Completion::kEndingBlank)) {
    char last = scan_.last;
    item.gives_back =
        last != ',' && last != '\r' && last != '\n' && *next != '\n' && *next != kEndOfText;
  }
  if (item.how == textfile::Completion::kEnd) {
    NoteTextEnd(next, item.end);
    if (item.only_filler && text_end_) item.start = *text_end_;
  }
  if (item.collected.quoted && item.closing_quote_line == 0) {
    item.closing_quote_line = item.end_place.line;
  }
  items_.push_back(std::move(item));
  scan_ = Scanning{};
}

void Reading::Count(std::string_view bytes, std::uint64_t from) {
  Scanning& scan = scan_;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    char byte = bytes[at];
    std::uint64_t offset = from + at;
    Place place = counter_.Feed(byte);
    if (byte == '\r') saw_carriage_return_ = true;
    if (byte == '\n' && !first_line_feed_) first_line_feed_ = Spot{offset, place};
    if (byte != '\0') {
      after_last_text_.offset = offset + 1;
      counter_after_last_text_ = counter_;
    } else {
      // The zero bytes after this one change nothing but the column: a file of a gigabyte of
      // them goes past at the speed of a search.
      std::size_t zeros = bytes.find_first_not_of('\0', at + 1);
      zeros = (zeros == std::string_view::npos ? bytes.size() : zeros) - at - 1;
      if (zeros > 0) {
        counter_.PassZeros(static_cast<std::uint32_t>(zeros));
        scan.before = '\0';
        scan.last = '\0';
        if (!scan.found_start && !scan.first_not_blank) scan.first_not_blank = Spot{offset, place};
        at += zeros;
        continue;
      }
    }
    Item& item = scan.item;
    scan.before = scan.last;
    scan.last = byte;
    if (!scan.found_start) {
      if (byte != ' ' && !scan.first_not_blank) {
        scan.first_not_blank = Spot{offset, place};
        // Only a quote right after the blanks opens a quoted item.
        scan.quoted = scan.string && byte == '"';
      }
      if (byte == ' ' || byte == '\0') continue;
      scan.found_start = true;
      item.start = Spot{offset, place};
      item.span_end = offset + 1;
      if (byte == '\n' && !scan.quoted) item.lone_line_feed = item.start;
      if (static_cast<unsigned char>(byte) >= 128) item.first_high_byte = item.start;
      continue;
    }
    bool on_start_line = place.line == item.start.place.line;
    if (!scan.string && byte == ' ') scan.ended = true;
    if (on_start_line && IsText(byte) && !scan.closed && !scan.ended) {
      scan.span_end_before = item.span_end;
      item.span_end = offset + 1;
    }
    if (scan.quoted) {
      if (!scan.closed && byte == '"') {
        scan.closed = true;
        item.closing_quote_line = place.line;
      } else if (!scan.closed && (byte == '\r' || byte == '\n') && !item.line_end_in_quotes) {
        item.line_end_in_quotes = Spot{offset, place};
      }
    } else {
      if (byte == '\n' && scan.before != '\r' && !item.lone_line_feed) {
        item.lone_line_feed = Spot{offset, place};
      }
      if (byte == '"' && scan.string && !item.quote_after_start) {
        item.quote_after_start = Spot{offset, place};
      }
    }
    if (static_cast<unsigned char>(byte) >= 128 && !item.first_high_byte) {
      item.first_high_byte = Spot{offset, place};
    }
  }
  counted_ = from + bytes.size();
}

void Reading::NoteTextEnd(std::optional<char> next, std::uint64_t end) {
  if (next == kEndOfText) {
    text_end_ = Spot{end, counter_.Ahead(kEndOfText)};
    ended_by_byte_26_ = true;
  } else {
    text_end_ = Spot{after_last_text_.offset, counter_after_last_text_.AtEnd()};
  }
}

}  // namespace check
