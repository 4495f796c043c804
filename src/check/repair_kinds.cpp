// Each kind of mistake is looked for only where the reading first goes wrong, and its edit is
// worked out from what the reading shows there: a count becomes the number of items that
// stand between it and the next count, a line that a comma cuts gets quotes, and so on. So a
// file gets a handful of candidates, never an edit for every line.
#include "check/repair_kinds.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "check/item_shape.h"
#include "console/code_page.h"
#include "dialogue/steps.h"
#include "textfile/item_value.h"

namespace check::repair {
namespace {

using textfile::Completion;

// What a line added where one is missing holds: a text that reads as no count and no comment.
constexpr std::string_view kMissingText = "MISSING";
constexpr std::size_t kMostAdded = 2;

// Zero bytes are blanks too: the reader drops them, and they fill a short last record.
bool IsBlank(char byte) { return byte == ' ' || byte == '\t' || byte == '\0'; }

std::string_view Trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string_view LineText(std::string_view bytes, const LineSpan& line) {
  return bytes.substr(line.begin, line.end - line.begin);
}

bool IsBlankLine(std::string_view bytes, const LineSpan& line) {
  return Trimmed(LineText(bytes, line)).empty();
}

// The line end the file uses: CR LF unless its first line ends otherwise.
std::string LineEndOf(std::string_view bytes) {
  std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos || bytes.substr(end, 2) == "\r\n") return "\r\n";
  return std::string(1, bytes[end]);
}

// A line that holds a count and nothing else: a sign and digits, blanks aside.
bool IsCountLine(std::string_view line) {
  std::string_view text = Trimmed(line);
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

/// The lines of a group as its author wrote them: from a line on up to the next line that holds
/// a count, or to the end of the text; blank lines and comments before that count or that end
/// aside.
struct Written {
  int lines = 0;
  std::uint64_t end = 0;  // where the line after the last of them begins
  std::optional<LineSpan> last;
};

Written LinesUpToCount(std::string_view bytes, std::uint64_t from, std::uint64_t text_end) {
  Written written{0, from, std::nullopt};
  int blank = 0;
  for (std::uint64_t at = from; at < text_end;) {
    LineSpan line = LineAround(bytes, at);
    if (line.next <= at) break;
    std::string_view text = LineText(bytes, line);
    if (IsCountLine(text)) break;
    // A comment that is no command line is no line of the group: its author meant none.
    if (Trimmed(text).empty() || (IsCommentLine(text) && !IsRemark(text))) {
      ++blank;
    } else {
      written.lines += blank + 1;
      blank = 0;
      written.end = line.next;
      written.last = line;
    }
    at = line.next;
  }
  return written;
}

// The group of command lines an item belongs to; for text after the questionnaire, or the end
// of the text, the last one. 0 before the first group.
int GroupOf(const std::vector<Item>& items, std::size_t at) {
  if (at < items.size() &&
      (items[at].role == Role::kName || items[at].role == Role::kOptionCount)) {
    return 0;
  }
  if (at < items.size() && items[at].role != Role::kUnread) return items[at].option;
  int last = 0;
  for (const Item& item : items) {
    if (item.role == Role::kCommandCount) last = item.option;
  }
  return last;
}

// The item and the one before it: where a cut line or item first reads wrong.
std::vector<std::size_t> AroundTheFault(const std::vector<Item>& items, std::size_t fault) {
  std::vector<std::size_t> around;
  if (fault > 0 && fault - 1 < items.size()) around.push_back(fault - 1);
  if (fault < items.size()) around.push_back(fault);
  return around;
}

bool IsText(Role role) {
  return role == Role::kName || role == Role::kCommandLine || role == Role::kUnread;
}

class Deriver {
 public:
  Deriver(std::string_view bytes, const Outcome& reading, std::size_t fault)
      : bytes_(TextBytes(bytes, reading)),
        items_(reading.items),
        fault_(fault),
        line_end_(LineEndOf(bytes)) {}

  std::vector<Candidate> Run() {
    for (std::size_t at : AroundTheFault(items_, fault_)) LineFeed(at);
    for (std::size_t at : AroundTheFault(items_, fault_)) Quote(at);
    for (std::size_t at : AroundTheFault(items_, fault_)) CurlyQuotes(at);
    for (std::size_t at : AroundTheFault(items_, fault_)) BeforeQuote(at);
    for (std::size_t at : AroundTheFault(items_, fault_)) ClosingQuote(at);
    OptionCount();
    int group = GroupOf(items_, fault_);
    for (int counted = std::max(group - 1, 1); counted <= group; ++counted) CommandCount(counted);
    MissingCount();
    BlankLines();
    CommentLines();
    for (std::size_t at : AroundTheFault(items_, fault_)) TooLong(at);
    return std::move(found_);
  }

 private:
  void Add(Kind kind, Edit edit, std::size_t item, std::uint64_t at, int value = 0) {
    if (edit.empty()) return;
    for (const Candidate& candidate : found_) {
      if (candidate.kind == kind && candidate.edit == edit) return;
    }
    found_.push_back({kind, std::move(edit), item, at, value});
  }

  LineSpan LineOf(std::size_t item) const { return LineAround(bytes_, items_[item].start.offset); }

  // `lines` lines holding `text`, added after `line`.
  Edit LinesAfter(const LineSpan& line, int lines, std::string_view text) const {
    std::string added;
    bool ended = line.next > line.end;
    for (int at = 0; at < lines; ++at) {
      added += ended ? "" : line_end_;
      added += text;
      added += ended ? line_end_ : "";
    }
    return Edit(line.next, 0, added);
  }

  void LineFeed(std::size_t at) {
    const Item& item = items_[at];
    if (!item.lone_line_feed || item.collected.quoted) return;
    Add(Kind::kLineFeedsAlone, Edit(item.lone_line_feed->offset, 0, "\r"), at,
        item.lone_line_feed->offset);
  }

  void Quote(std::size_t at) {
    const Item& item = items_[at];
    if (!IsText(item.role) || item.how != Completion::kSeparator || item.collected.quoted) return;
    LineSpan line = LineOf(at);
    // The line keeps its indent, which blanks before a quote may be; a tab may not.
    std::string_view whole = LineText(bytes_, line);
    std::size_t indent = std::min(whole.find_first_not_of(' '), whole.size());
    std::string_view text = Trimmed(whole.substr(indent));
    // A quoted item cannot hold a quote; curly quotes and what keeps a quote from opening are
    // mistakes of their own.
    if (text.empty() || text.find('"') != std::string_view::npos || HoldsCurlyQuote(text)) return;
    Add(Kind::kUnquotedComma,
        Edit(line.begin + indent, line.end - line.begin - indent, '"' + std::string(text) + '"'),
        at, line.begin);
  }

  void CurlyQuotes(std::size_t at) {
    LineSpan line = LineOf(at);
    std::string_view text = LineText(bytes_, line);
    if (!HoldsCurlyQuote(text)) return;
    std::vector<Splice> splices;
    for (std::string_view curly : {"\u201c", "\u201d", "\u201e"}) {
      for (std::size_t from = text.find(curly); from != std::string_view::npos;
           from = text.find(curly, from + 1)) {
        splices.push_back({line.begin + from, curly.size(), "\""});
      }
    }
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.at < b.at; });
    Add(Kind::kCurlyQuotes, Edit(std::move(splices)), at, line.begin);
  }

  void BeforeQuote(std::size_t at) {
    const Item& item = items_[at];
    if (!IsText(item.role) || item.collected.quoted) return;
    LineSpan line = LineOf(at);
    std::string_view text = LineText(bytes_, line);
    std::size_t first = text.find_first_not_of(' ');
    std::size_t quote = text.find('"');
    if (first == std::string_view::npos || quote == std::string_view::npos || quote <= first) {
      return;
    }
    std::string_view before = text.substr(first, quote - first);
    // Words before a quote are a command's own (ECHO "Hello"); only stray characters go.
    if (std::any_of(before.begin(), before.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      return;
    }
    Add(Kind::kBeforeQuote, Edit(line.begin + first, before.size(), ""), at, line.begin);
  }

  void ClosingQuote(std::size_t at) {
    const Item& item = items_[at];
    if (!IsText(item.role) || !item.collected.quoted || item.how != Completion::kClosingQuote ||
        !item.gives_back) {
      return;
    }
    LineSpan line = LineOf(at);
    std::string_view text = LineText(bytes_, line);
    std::size_t opening = text.find('"');
    std::size_t closing = text.find('"', opening + 1);
    if (closing == std::string_view::npos ||
        text.find('"', closing + 1) != std::string_view::npos) {
      return;
    }
    std::size_t last = text.size();
    while (last > closing && IsBlank(text[last - 1])) --last;
    Add(Kind::kClosingQuote, Edit({{line.begin + closing, 1, ""}, {line.begin + last, 0, "\""}}),
        at, line.begin);
  }

  // A count made the number of lines that its author wrote after it.
  void CountCandidate(Kind kind, std::size_t count, int most) {
    const Item& item = items_[count];
    Shape shape = ShapeOf(item);
    std::optional<int> now = CountValue(item.collected.text);
    if ((shape != Shape::kCount && shape != Shape::kNumber) || !now) return;
    LineSpan line = LineOf(count);
    Written written = LinesUpToCount(bytes_, line.next, bytes_.size());
    if (written.lines == *now || written.lines > most) return;
    if (kind == Kind::kOptionCount && written.lines == 0) return;
    Add(kind,
        Edit(item.start.offset, item.span_end - item.start.offset, std::to_string(written.lines)),
        count, item.start.offset, written.lines);
    // Or the lines it announces, added at the end of the group.
    auto missing = static_cast<std::size_t>(std::max(*now - written.lines, 0));
    if (missing == 0 || missing > kMostAdded || *now > most) return;
    LineSpan last = written.last.value_or(line);
    Add(Kind::kMissingItems, LinesAfter(last, static_cast<int>(missing), kMissingText), count,
        last.begin, static_cast<int>(missing));
  }

  void OptionCount() {
    if (!items_.empty() && items_[0].role == Role::kOptionCount) {
      CountCandidate(Kind::kOptionCount, 0, dialogue::kMaxOptions);
    }
  }

  void CommandCount(int group) {
    for (std::size_t at = 0; at < items_.size(); ++at) {
      if (items_[at].role == Role::kCommandCount && items_[at].option == group) {
        CountCandidate(Kind::kCommandCount, at, dialogue::kMaxCommandLines);
        return;
      }
    }
  }

  // A text where a count stands: the count its author left out, added before it.
  void MissingCount() {
    if (fault_ >= items_.size()) return;
    const Item& item = items_[fault_];
    if (!IsCount(item.role) || ShapeOf(item) != Shape::kText) return;
    LineSpan line = LineOf(fault_);
    // A remark is a command line too, which a count may have been left out before.
    std::string_view text = LineText(bytes_, line);
    if (IsCommentLine(text) && !IsRemark(text)) return;
    int written = LinesUpToCount(bytes_, line.begin, bytes_.size()).lines;
    int most = item.role == Role::kOptionCount ? dialogue::kMaxOptions : dialogue::kMaxCommandLines;
    if (written < 1 || written > most) return;
    Add(Kind::kMissingCount, Edit(line.begin, 0, std::to_string(written) + line_end_), fault_,
        line.begin, written);
  }

  // The line `first` and the lines after it that `accept` takes, taken away.
  template <typename Accept>
  std::pair<Edit, int> LinesFrom(LineSpan first, Accept accept) const {
    LineSpan last = first;
    int lines = 1;
    while (last.next > last.end && last.next < bytes_.size()) {
      LineSpan next = LineAround(bytes_, last.next);
      if (!accept(next)) break;
      last = next;
      ++lines;
    }
    return {Edit(first.begin, last.next - first.begin, ""), lines};
  }

  void BlankLines() {
    if (fault_ >= items_.size() || ShapeOf(items_[fault_]) != Shape::kEmpty) return;
    LineSpan line = LineOf(fault_);
    if (!IsBlankLine(bytes_, line)) return;
    auto blank = [this](const LineSpan& next) { return IsBlankLine(bytes_, next); };
    auto [run, lines] = LinesFrom(line, blank);
    Add(Kind::kBlankLine, std::move(run), fault_, line.begin, lines);
    // Or every blank line of the file, where its author put one between each two groups.
    std::vector<Splice> every;
    for (std::uint64_t from = 0; from < bytes_.size();) {
      LineSpan at = LineAround(bytes_, from);
      if (at.next <= from) break;
      if (IsBlankLine(bytes_, at) && at.next > at.end) {
        every.push_back({at.begin, at.next - at.begin, ""});
      }
      from = at.next;
    }
    if (static_cast<int>(every.size()) > lines) {
      int count = static_cast<int>(every.size());
      Add(Kind::kBlankLine, Edit(std::move(every)), fault_, line.begin, count);
    }
  }

  void CommentLines() {
    if (fault_ >= items_.size()) return;
    Role role = items_[fault_].role;
    if (role != Role::kOptionCount && role != Role::kCommandCount && role != Role::kName) return;
    LineSpan line = LineOf(fault_);
    if (!IsCommentLine(LineText(bytes_, line))) return;
    auto comment = [this](const LineSpan& next) { return IsCommentLine(LineText(bytes_, next)); };
    auto [run, lines] = LinesFrom(line, comment);
    Add(Kind::kCommentLine, std::move(run), fault_, line.begin, lines);
  }

  void TooLong(std::size_t at) {
    const Item& item = items_[at];
    if (!IsText(item.role) || item.how != Completion::kLimit) return;
    LineSpan line = LineOf(at);
    // An item of 255 characters leaves its line end to be read as the next item: the line
    // keeps 254.
    std::uint64_t from = item.end - 1;
    if (from >= line.end) return;
    std::uint64_t to = line.end;
    // A quoted item keeps its closing quote.
    if (item.collected.quoted) {
      std::size_t quote = LineText(bytes_, line).find('"', item.end - line.begin);
      if (quote != std::string_view::npos) to = line.begin + quote;
    }
    Add(Kind::kTooLong, Edit(from, to - from, ""), at, line.begin);
  }

  std::string_view bytes_;  // the text: no edit reaches past its end
  const std::vector<Item>& items_;
  std::size_t fault_;
  std::string line_end_;
  std::vector<Candidate> found_;
};

// UTF-16 text as one byte a character: its letters in code page 437, "?" for one it lacks.
Edit FromUtf16(std::string_view bytes) {
  bool big_endian = bytes.starts_with("\xFE\xFF");
  std::size_t from = bytes.starts_with("\xFF\xFE") || big_endian ? 2 : 0;
  if (from == 0) {
    // Without a mark, the zero bytes come first in big-endian text.
    big_endian = bytes.size() > 1 && bytes[0] == '\0' && bytes[1] != '\0';
  }
  std::vector<Splice> splices;
  if (from > 0) splices.push_back({0, from, ""});
  for (std::size_t at = from; at + 1 < bytes.size(); at += 2) {
    auto low = static_cast<unsigned char>(bytes[big_endian ? at + 1 : at]);
    auto high = static_cast<unsigned char>(bytes[big_endian ? at : at + 1]);
    char32_t code_point = static_cast<char32_t>(high) << 8 | low;
    if (code_point < 0x80) {
      splices.push_back({big_endian ? at : at + 1, 1, ""});
      continue;
    }
    std::optional<std::uint8_t> code = console::CodeForCodePoint(code_point);
    splices.push_back({at, 2, std::string(1, code ? static_cast<char>(*code) : '?')});
  }
  return Edit(std::move(splices));
}

}  // namespace

std::string_view TextBytes(std::string_view bytes, const Outcome& reading) {
  if (!reading.text_end) return bytes;
  return bytes.substr(0, std::min<std::uint64_t>(reading.text_end->offset, bytes.size()));
}

LineSpan LineAround(std::string_view bytes, std::uint64_t offset) {
  auto at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes.size()));
  // A line feed that follows a carriage return ends the same line.
  if (at > 0 && at < bytes.size() && bytes[at] == '\n' && bytes[at - 1] == '\r') --at;
  std::size_t begin = at;
  while (begin > 0 && bytes[begin - 1] != '\r' && bytes[begin - 1] != '\n') --begin;
  std::size_t end = bytes.find_first_of("\r\n", at);
  if (end == std::string_view::npos) end = bytes.size();
  std::size_t next = end;
  if (next < bytes.size()) next += bytes.substr(next, 2) == "\r\n" ? 2 : 1;
  return {begin, end, next};
}

std::vector<Candidate> WholeFileRepairs(std::string_view bytes, const Outcome& reading) {
  std::vector<Candidate> found;
  std::size_t whole = reading.items.size();
  if (IsUtf16(bytes.substr(0, 128))) {
    found.push_back({Kind::kUtf16, FromUtf16(bytes), whole, 0, 0});
  } else if (bytes.starts_with("\xEF\xBB\xBF")) {
    found.push_back({Kind::kByteOrderMark, Edit(0, 3, ""), whole, 0, 0});
  } else if (bytes.find('\r') == std::string_view::npos) {
    std::vector<Splice> splices;
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
         at = bytes.find('\n', at + 1)) {
      splices.push_back({at, 0, "\r"});
    }
    if (!splices.empty()) {
      std::uint64_t first = splices.front().at;
      found.push_back({Kind::kLineFeedsAlone, Edit(std::move(splices)), whole, first, 0});
    }
  }
  return found;
}

std::vector<Candidate> Candidates(std::string_view bytes, const Outcome& reading,
                                  std::size_t first_fault) {
  return Deriver(bytes, reading, first_fault).Run();
}

}  // namespace check::repair
