// Findings come in two sorts. Some say what one item does that its author probably did not mean
// (a long command line, curly quotes); others that an item does not fit its role (a text where a
// count belongs, a blank line, a number where a name belongs, text left over, a file that ends
// too soon). Each is said of its own place; which of them follow from one mistake is for the
// search for causes to say.
#include "check/findings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "check/item_shape.h"
#include "check/messages.h"
#include "console/code_page.h"
#include "console/grid.h"
#include "dialogue/options_file.h"
#include "dialogue/step_names.h"
#include "dialogue/steps.h"
#include "dialogue/yes_no_prompt.h"
#include "run/standard_error_line.h"
#include "textfile/host_file.h"
#include "textfile/item_value.h"

namespace check {
namespace {

using errortrap::ErrorCode;
using textfile::Completion;

constexpr std::size_t kLongestCommandLine = 127;  // what DOS takes on one command line
// A seventh different letter is not named; " ..." stands for it and those after it.
constexpr std::size_t kLettersNamed = 6;

// Serves one reading and one `Run`, which moves the collected findings out. The reading and its
// end are held by reference and must outlive it; the name is copied.
class Finder {
 public:
  Finder(const Reading& reading, const ReadingEnd& end, std::string_view name)
      : reading_(reading),
        items_(reading.items()),
        end_(end),
        name_(name),
        lf_only_(!reading.saw_carriage_return()) {}

  Seeing Run();

 private:
  // The severity follows from `seen` alone. The span is widened to one byte at least, so that an
  // empty item still has a place to mark.
  void Add(Seen seen, std::optional<std::size_t> item, Spot at, std::uint64_t span_end,
           std::string message) {
    Finding finding;
    finding.seen = seen;
    finding.item = item;
    finding.diagnostic.severity = seen == Seen::kFailure ? Severity::kError : Severity::kWarning;
    finding.diagnostic.at = at;
    finding.diagnostic.span_end = std::max(span_end, at.offset + 1);
    finding.diagnostic.message = std::move(message);
    seeing_.findings.push_back(std::move(finding));
  }
  void Warn(Seen seen, std::size_t item, std::string message) {
    const Item& it = items_[item];
    Add(seen, item, it.start, it.span_end, std::move(message));
  }

  void FindInItem(std::size_t at, bool failed);
  void FindInCount(std::size_t at);
  void FindInString(std::size_t at);
  void FindLetters();
  void FindPastTheReading();
  void FindFailure();
  std::string Awaited(errortrap::LineNumber step) const;
  std::string RestFrom(const Item& item) const;
  bool GivesBack(std::size_t at) const;

  const Reading& reading_;
  const std::vector<Item>& items_;
  const ReadingEnd& end_;
  std::string name_;
  const bool lf_only_;  // no carriage return in what was read: lines end in line feeds alone
  Seeing seeing_;
};

// The findings come out in the order of the passes, not of the file: letters follow all the items,
// and the failure is last. `Diagnoser::Run` sorts what it does not fold into a cause.
Seeing Finder::Run() {
  // When the options file could not be opened, the failure is the one finding and the items are
  // not looked at.
  if (end_.failure && end_.step == dialogue::kOpenOptions.line()) {
    FindFailure();
    return std::move(seeing_);
  }
  for (std::size_t at = 0; at < items_.size(); ++at) {
    // On an overflow the last item is the number out of range. `FindFailure` names it, so
    // `FindInCount` is left out for it, or the same number would be reported twice.
    bool failed = end_.failure == errortrap::kOverflow && at + 1 == items_.size();
    if (items_[at].role != Role::kUnread) FindInItem(at, failed);
  }
  FindLetters();
  if (end_.looked_past) FindPastTheReading();
  if (end_.text_behind_end && reading_.text_end()) {
    const Spot& at = *reading_.text_end();
    Add(Seen::kTextBehindByte26, std::nullopt, at, at.offset + 1, words::TextBehindByte26());
  }
  if (end_.failure) FindFailure();
  return std::move(seeing_);
}

void Finder::FindInItem(std::size_t at, bool failed) {
  const Item& item = items_[at];
  // An item of nothing but filler gets this one warning; the return keeps the checks for an empty
  // count or text from reporting it again.
  if (item.only_filler) {
    std::string role = RoleName(item);
    std::string awaited = role;
    if (item.role == Role::kCommandCount) {
      awaited = "option " + std::to_string(item.option) + "'s command lines";
    } else if (item.role == Role::kCommandLine) {
      // Said as the error is said when nothing fills the record: the two are one mistake.
      for (std::size_t back = at; back-- > 0;) {
        // The nearest count before a command line is the one that announced it. If that count was
        // 3, " (of 3)" is added, in the form `Awaited` uses.
        if (items_[back].role != Role::kCommandCount) continue;
        awaited +=
            " (of " + std::to_string(CountValue(items_[back].collected.text).value_or(0)) + ")";
        break;
      }
    }
    Warn(Seen::kFillerReadAsItem, at, words::FillerReadAsItem(awaited, role, IsCount(item.role)));
    return;
  }
  // Where the whole file ends its lines in line feeds alone, a lone line feed is an ordinary line
  // end, so neither of these two warnings applies.
  if (!lf_only_ && item.collected.quoted && item.line_end_in_quotes) {
    Add(Seen::kLineEndInQuotes, at, *item.line_end_in_quotes, item.line_end_in_quotes->offset + 1,
        words::LineEndInQuotes(RoleName(item), item.closing_quote_line));
  } else if (!lf_only_ && !item.collected.quoted && item.lone_line_feed) {
    Add(Seen::kLoneLineFeed, at, *item.lone_line_feed, item.lone_line_feed->offset + 1,
        words::LoneLineFeed(RoleName(item), item.lone_line_feed->place.line + 1));
  }
  if (IsCount(item.role)) {
    if (!failed) FindInCount(at);
  } else {
    FindInString(at);
  }
  // Holds for counts and texts alike, and comes on top of whatever the item's own check said.
  if (item.how == Completion::kLimit) {
    Warn(Seen::kCutAt255, at, words::CutAt255(RoleName(item), RestFrom(item)));
  }
}

// Whether the rest of the line, handed back when the item ended, holds something to read. Followed
// by another item, it does unless that item is mere filler; for the last item, the text must not
// end at or before the item's end.
bool Finder::GivesBack(std::size_t at) const {
  const Item& item = items_[at];
  if (!item.gives_back) return false;
  if (at + 1 < items_.size()) return !items_[at + 1].only_filler;
  return !(reading_.text_end() && reading_.text_end()->offset <= item.end);
}

std::string Finder::RestFrom(const Item& item) const {
  return words::RestFrom(item.end_place, item.end_place.line == item.start.place.line);
}

// One warning covers the value: its first part says how the item was read, and the consequence of
// counting nothing is joined to it. A plain 3 leaves `said` empty and gives no warning; a plain 0
// gets both parts, under `kNothingCounted`.
void Finder::FindInCount(std::size_t at) {
  const Item& item = items_[at];
  const std::string& text = item.collected.text;
  int value = CountValue(text).value_or(0);
  std::string role = RoleName(item);
  std::string said;
  Seen seen = Seen::kNothingCounted;
  Shape shape = ShapeOf(item);
  if (shape == Shape::kEmpty) {
    said = words::CountIsEmpty(role);
    seen = Seen::kCountIsEmpty;
  } else if (shape != Shape::kCount) {
    said = words::CountTakenAs(role, text, value);
    seen = Seen::kCountTakenAs;
  } else if (value <= 0) {
    said = words::CountIs(role, value);
  }
  if (value <= 0) said += words::NothingCounted(item.role == Role::kOptionCount);
  if (!said.empty()) Warn(seen, at, said);
  // Separate from the value's warning, as the value may be fine and the rest of its line still be
  // read as the next item.
  if (item.how == Completion::kEndingBlank && GivesBack(at)) {
    Warn(Seen::kBlankEndsCount, at, words::BlankEndsCount(role, value, RestFrom(item)));
  }
}

// Checks a name or a command line. The checks after the first pair are independent, so one item
// can get several warnings, such as one for its comma and one for its length.
void Finder::FindInString(std::size_t at) {
  const Item& item = items_[at];
  std::string value = textfile::StringValue(item.collected);
  std::string role = RoleName(item);
  Shape shape = ShapeOf(item);
  if (shape == Shape::kEmpty) {
    Warn(Seen::kEmptyText, at,
         item.role == Role::kName ? words::EmptyName(role) : words::EmptyCommandLine(role));
  } else if (shape == Shape::kCount &&
             (at == 0 || items_[at - 1].start.place.line != item.start.place.line)) {
    // A number alone on its line where a text belongs; after a comma it is one of a list.
    Warn(Seen::kLooksLikeACount, at, words::LooksLikeACount(role, value));
  }
  if (item.how == Completion::kClosingQuote && GivesBack(at)) {
    Warn(Seen::kClosingQuoteEnds, at, words::ClosingQuoteEnds(role, RestFrom(item)));
  }
  // The item's end lies just behind the separator, so the comma itself is one column and one byte
  // before it.
  if (item.how == Completion::kSeparator) {
    Place comma{item.end_place.line, item.end_place.column - 1};
    // The two searches differ when something other than blanks stands before the first quote: in
    // `say "a` they give 0 and 4. When the quote comes first they agree, and the comma is reported
    // as a plain separator below.
    if (item.quote_after_start && item.quote_after_start->offset < item.end &&
        item.collected.text.find_first_not_of(" \t") != item.collected.text.find('"')) {
      // A quote that does not begin the item, and a comma after it: no item holds both.
      Warn(Seen::kQuoteOpensNothing, at,
           words::QuoteOpensNothing(item.quote_after_start->place, comma, item.role));
    } else {
      // The rest is quoted in the message only if the next item has text and starts on the comma's
      // line; after a comma that ends its line there is nothing to point to, and an empty string
      // is passed. The mark covers the comma alone.
      bool more = at + 1 < items_.size() && ShapeOf(items_[at + 1]) != Shape::kEmpty &&
                  items_[at + 1].start.place.line == comma.line;
      Add(Seen::kCommaEnds, at, Spot{item.end - 1, comma}, item.end,
          words::CommaEnds(comma, role, more ? RestFrom(item) : ""));
    }
  }
  // 127 characters still pass; 128 are the first to be reported. The value is measured, without
  // what `StringValue` leaves out of the collected text.
  if (item.role == Role::kCommandLine && value.size() > kLongestCommandLine) {
    Warn(Seen::kLongCommandLine, at, words::LongCommandLine(role, value.size()));
  }
  std::size_t question = Question(value).size();
  // The answer behind the question: the key typed, and the prompt's completion of a yes.
  std::size_t answer = 1 + dialogue::kYesCompletion.size();
  // Only names are shown as questions. A question that fills the width exactly together with its
  // answer is not reported; one character more is.
  if (item.role == Role::kName && question + answer > std::size_t{console::kMaxWidth}) {
    Warn(Seen::kQuestionWraps, at, words::QuestionWraps(item.option, question));
  }
}

// UTF-8 letters and curly quotes, each said once, where they first stand.
void Finder::FindLetters() {
  std::vector<std::string> letters;
  std::vector<std::string> quotes;
  std::optional<std::size_t> first_letters;
  std::optional<std::size_t> first_quotes;
  std::size_t letter_length = 1;
  std::size_t quote_length = 1;
  int items_with_letters = 0;
  bool all_in_table = true;
  for (std::size_t at = 0; at < items_.size(); ++at) {
    const Item& item = items_[at];
    // Counts and unread items are passed over. Requiring a high byte here is also what allows
    // `first_high_byte` to be dereferenced for the two findings below.
    if (IsCount(item.role) || item.role == Role::kUnread || !item.first_high_byte) continue;
    std::string_view text = item.collected.text;
    bool has_letters = false;
    for (std::size_t from = 0; from < text.size(); ++from) {
      char32_t code_point = 0;
      std::size_t length = run::Utf8LetterLength(text.substr(from), code_point);
      if (length == 0) continue;
      std::string letter(text.substr(from, length));
      // The loop adds the last step itself: a letter of 2 bytes at 5 moves `from` to 6, and the
      // next round starts at 7. Without this, the letter's later bytes would be tried as starts.
      from += length - 1;
      // U+FEFF is the byte order mark, neither a letter nor a quote to report.
      if (code_point == 0xFEFF) continue;
      bool quote = IsCurlyQuote(code_point);
      std::vector<std::string>& seen = quote ? quotes : letters;
      if (quote && !first_quotes) {
        first_quotes = at;
        quote_length = length;
      }
      if (!quote) {
        has_letters = true;
        if (!first_letters) {
          first_letters = at;
          letter_length = length;
        }
        // A single letter without a code in the table is enough to change the advice, since
        // converting the file could not keep it.
        if (!console::CodeForCodePoint(code_point)) all_in_table = false;
      }
      // Each letter is listed once, in the order of first appearance; the search is linear.
      if (std::find(seen.begin(), seen.end(), letter) == seen.end()) seen.push_back(letter);
    }
    if (has_letters) ++items_with_letters;
  }
  auto list = [](const std::vector<std::string>& found, bool as_glyphs) {
    std::string shown;
    for (std::size_t at = 0; at < found.size() && at < kLettersNamed; ++at) {
      shown += (at == 0 ? "" : " ") + (as_glyphs ? console::GlyphsUtf8(found[at]) : found[at]);
    }
    return shown + (found.size() > kLettersNamed ? " ..." : "");
  };
  if (first_letters) {
    const Item& item = items_[*first_letters];
    std::string where = RoleName(item);
    // Counts items, not letters: with letters in three items, the first is named and "2 more
    // items" follows.
    if (items_with_letters > 1) {
      where += " and " + Counted(items_with_letters - 1, "more item", "more items");
    }
    std::string fix = all_in_table ? ConvertOnce("UTF-8", name_) : words::NoGlyphsForSome();
    Add(Seen::kLetters, *first_letters, *item.first_high_byte,
        item.first_high_byte->offset + letter_length,
        words::Letters(where, list(letters, false), list(letters, true), fix));
  }
  if (first_quotes) {
    const Item& item = items_[*first_quotes];
    Add(Seen::kCurlyQuotes, *first_quotes, *item.first_high_byte,
        item.first_high_byte->offset + quote_length,
        words::CurlyQuotes(RoleName(item), list(quotes, false), list(quotes, true)));
  }
}

// Past the end of the reading: the first text that is never read, before or behind a byte 26.
void Finder::FindPastTheReading() {
  for (std::size_t at = 0; at < items_.size(); ++at) {
    const Item& item = items_[at];
    if (item.role != Role::kUnread) continue;
    // Blank unread items are passed over, and the loop stops at the first one with text, so any
    // amount of leftover text gives one warning.
    if (textfile::StringValue(item.collected).empty()) continue;
    // The wording depends on whether the file opened with a count above zero, that is, whether it
    // announced options at all.
    bool options = !items_.empty() && items_[0].role == Role::kOptionCount &&
                   CountValue(items_[0].collected.text).value_or(0) > 0;
    Warn(Seen::kLeftOver, at, words::NeverRead(options));
    break;
  }
}

// What the run was about to read when the text ended, from the items it had read.
std::string Finder::Awaited(errortrap::LineNumber step) const {
  int names = 0;
  int group = 0;
  int lines = 0;
  int announced = 0;
  for (const Item& item : items_) {
    if (item.role == Role::kName) ++names;
    // A new count starts a new group, so `lines` and `announced` end up describing the last group
    // only.
    if (item.role == Role::kCommandCount) {
      ++group;
      lines = 0;
      announced = CountValue(item.collected.text).value_or(0);
    }
    if (item.role == Role::kCommandLine) ++lines;
  }
  if (step == dialogue::kStartBatchFile.line()) return "the number of options";
  if (step == dialogue::kReadOptionNames.line()) return RoleName(Role::kName, names + 1, 0);
  if (group > 0 && lines < announced) {
    return RoleName(Role::kCommandLine, group, lines + 1) + " (of " + std::to_string(announced) +
           ")";
  }
  return "option " + std::to_string(group + 1) + "'s command lines";
}

// Needs `end_.failure` to be set. Builds its finding by hand instead of through `Add`, because a
// failure may have no place and may carry notes.
void Finder::FindFailure() {
  ErrorCode code = *end_.failure;
  RunFailure failure{code, end_.step, "", ""};
  std::string consequence = words::Consequence(code, end_.step);
  std::optional<Spot> at;
  std::uint64_t span_end = 0;
  std::optional<std::size_t> item;
  std::vector<Note> notes;
  const Item* last = nullptr;
  // Items with the role `kUnread` were read by the check alone, beyond the run's reading, so the
  // failure cannot be theirs.
  for (const Item& it : items_) {
    if (it.role != Role::kUnread) last = &it;
  }
  if (end_.step == dialogue::kOpenOptions.line()) {
    if (code == errortrap::kFileNotFound) {
      failure.what = words::NoSuchFile();
      // A run reads its own options file only: the fatal stop is the fate of that one alone.
      consequence = name_ == dialogue::kOptionsFileName ? words::FatalStop() : "";
    } else {
      failure.what = words::CannotBeRead(end_.host_reason);
    }
  } else if (code == errortrap::kInputPastEnd && reading_.text_end()) {
    at = *reading_.text_end();
    failure.what = words::FileEndsBefore(Awaited(end_.step));
    std::uint64_t end = reading_.text_end()->offset;
    // The note is for a text that stops exactly on a record boundary. An empty file, whose end is
    // 0, would pass the division too and is excluded, as is a text that a byte 26 ended.
    if (!reading_.ended_by_byte_26() && end > 0 && end % textfile::kRecordSize == 0) {
      notes.push_back({at, at->offset + 1, words::FillsItsLastRecord(), std::nullopt});
    }
  } else if (code == errortrap::kOverflow && last != nullptr) {
    at = last->start;
    span_end = last->span_end;
    // `last` points into the contiguous storage of `items_`, so the difference of the pointers is
    // its index.
    item = static_cast<std::size_t>(last - items_.data());
    failure.what = words::OutsideTheRange(RoleName(*last), last->collected.text);
  } else if (code == errortrap::kSubscriptOutOfRange) {
    // The count that announced more than the table holds is the last count read.
    for (std::size_t back = items_.size(); back-- > 0;) {
      const Item& count = items_[back];
      if (!IsCount(count.role)) continue;
      at = count.start;
      span_end = count.span_end;
      item = back;
      int announced = CountValue(count.collected.text).value_or(0);
      bool options = count.role == Role::kOptionCount;
      // Names the first entry that finds no room, one past the table's limit, either among the
      // options or among the command lines of the count's own option.
      std::string no_room_for =
          options ? RoleName(Role::kName, dialogue::kMaxOptions + 1, 0)
                  : RoleName(Role::kCommandLine, count.option, dialogue::kMaxCommandLines + 1);
      failure.what = words::NoRoom(no_room_for, RoleName(count), announced,
                                   options ? dialogue::kMaxOptions : dialogue::kMaxCommandLines);
      break;
    }
  } else {
    failure.what = words::CannotBeRead(end_.host_reason);
  }
  // Without a place this is the file's name alone, and the finding's span below stays 0.
  failure.place = PlaceName(name_, at);
  Finding finding;
  finding.seen = Seen::kFailure;
  finding.item = item;
  finding.diagnostic = {Severity::kError,
                        at,
                        std::max(span_end, at ? at->offset + 1 : 0),
                        consequence.empty() ? failure.what : failure.what + ": " + consequence,
                        std::move(notes),
                        std::nullopt};
  seeing_.findings.push_back(std::move(finding));
  // Kept beside the finding because `Diagnoser` reads it directly: a mended file whose `failure`
  // is empty shows that the repair cured the run.
  seeing_.failure = failure;
}

}  // namespace

// Starts from a fresh `Finder` each time, so results never mix: `Diagnoser::Run` calls this for
// the file as it stands and again for the text after each repair, then compares the two.
Seeing FindingsOf(const Reading& reading, const ReadingEnd& end, std::string_view shown_name) {
  return Finder(reading, end, shown_name).Run();
}

}  // namespace check
