// Findings come in three sorts. Some say what one item does that its author probably did not
// mean (a long command line, curly quotes); they stand on their own. Others say that an item
// does not fit its role (a text where a count belongs, a blank line, a number where a name
// belongs, text left over, a file that ends too soon): one mistake makes many of them, so they
// are set against the layout that one change gives, and those that the change makes fit are
// folded into the diagnostic that names it. A file saved in a form the reader cannot take
// (UTF-16, a byte-order mark, lines ended by line feeds alone) is the cause of all the rest.
#include "check/diagnosis.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "check/layout.h"
#include "console/code_page.h"
#include "console/grid.h"
#include "dialogue/options_file.h"
#include "dialogue/step_names.h"
#include "dialogue/steps.h"
#include "dialogue/yes_no_prompt.h"
#include "errortrap/trap.h"
#include "run/standard_error_line.h"
#include "textfile/host_file.h"
#include "textfile/item_value.h"

namespace check {
namespace {

using errortrap::ErrorCode;
using textfile::Completion;

constexpr std::size_t kLongestCommandLine = 127;  // what DOS takes on one command line
constexpr std::size_t kLettersNamed = 6;
constexpr std::size_t kMostTokens = 2000;  // beyond this, no causes are sought

enum class Sort {
  kContent,     // stands on its own
  kStructural,  // an item that does not fit its role
  kShortfall,   // the file ends before an item (the filler of a short record read as it)
  kLeftOver,    // text after the questionnaire
  kFailure,     // the error a run meets
};

struct Finding {
  Diagnostic diagnostic;
  std::optional<std::size_t> item;
  Sort sort = Sort::kContent;
  bool folded = false;
  bool curly = false;  // of curly quotes
  std::string fix;     // of a cause: what to change, said after the consequence
};

/// A cause, and what to change.
struct Said {
  std::string what;
  std::string fix;
};

bool IsCount(Role role) { return role == Role::kOptionCount || role == Role::kCommandCount; }

// A count written as a sign and digits only, blanks, tabs and line feeds aside.
bool IsPlainCount(std::string_view text) {
  std::string bare;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') bare += c;
  }
  std::size_t digits = bare.find_first_not_of("+-") == 1 ? 1 : 0;
  if (digits == bare.size()) return false;
  return bare.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Text the reader takes as a number of its own: a sign, a digit, a point or `&` first.
bool BeginsAsNumber(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\n");
  return first != std::string_view::npos &&
         std::string_view("+-.&0123456789").find(text[first]) != std::string_view::npos;
}

std::optional<int> CountValue(std::string_view text) {
  try {
    return textfile::IntegerValue(text);
  } catch (const errortrap::Failure&) {
    return std::nullopt;
  }
}

// What an item looks like, whatever its role: one look for its own findings and for the layout.
// A count's text is taken whole; any other item's as the reader's string.
layout::Kind KindOf(const Item& item) {
  bool counted = IsCount(item.role);
  std::string value = counted ? item.collected.text : textfile::StringValue(item.collected);
  if (value.find_first_not_of(counted ? " \t\n" : "") == std::string::npos) {
    return layout::Kind::kEmpty;
  }
  if (item.collected.quoted) return layout::Kind::kText;
  if (IsPlainCount(value)) return layout::Kind::kCount;
  return BeginsAsNumber(value) ? layout::Kind::kNumber : layout::Kind::kText;
}

std::string RoleName(Role role, int option, int line) {
  const std::string of = "option " + std::to_string(option) + "'s ";
  switch (role) {
    case Role::kOptionCount:
      return "the number of options";
    case Role::kName:
      return of + "name";
    case Role::kCommandCount:
      return "the number of " + of + "command lines";
    case Role::kCommandLine:
      return of + "command line " + std::to_string(line);
    case Role::kUnread:
      break;
  }
  return "text after the questionnaire";
}

std::string RoleName(const Item& item) { return RoleName(item.role, item.option, item.line); }

// "this name", "this command line": an item spoken of at its own place.
std::string ThisRole(Role role) {
  switch (role) {
    case Role::kName:
      return "this name";
    case Role::kCommandLine:
      return "this command line";
    case Role::kOptionCount:
    case Role::kCommandCount:
      return "this count";
    case Role::kUnread:
      break;
  }
  return "this line";
}

bool IsCurlyQuote(char32_t code_point) {
  return code_point == 0x2018 || code_point == 0x2019 || code_point == 0x201C ||
         code_point == 0x201D || code_point == 0x201E;
}

// Whether `text`, past its blanks and tabs, begins with a curly quote.
bool OpensWithCurlyQuote(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  char32_t code_point = 0;
  return first != std::string_view::npos &&
         run::Utf8LetterLength(text.substr(first), code_point) != 0 && IsCurlyQuote(code_point);
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsUtf16(std::string_view first) {
  if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) return true;
  // Without a mark: text of one-byte letters, each beside a zero byte.
  if (first.size() < 8) return false;
  std::size_t zeros_odd = 0;
  std::size_t zeros_even = 0;
  for (std::size_t at = 0; at + 1 < first.size(); at += 2) {
    if (first[at] == '\0' && first[at + 1] != '\0') ++zeros_even;
    if (first[at + 1] == '\0' && first[at] != '\0') ++zeros_odd;
  }
  std::size_t pairs = first.size() / 2;
  return std::max(zeros_odd, zeros_even) * 10 >= pairs * 9;
}

class Diagnoser {
 public:
  Diagnoser(const Reading& reading, const ReadingEnd& end, std::string_view name)
      : reading_(reading),
        items_(reading.items()),
        end_(end),
        name_(name),
        lf_only_(!reading.saw_carriage_return()) {}

  Findings Run();

 private:
  void Add(Sort sort, std::optional<std::size_t> item, Spot at, std::uint64_t span_end,
           Severity severity, std::string message) {
    Finding finding;
    finding.diagnostic.severity = severity;
    finding.diagnostic.at = at;
    finding.diagnostic.span_end = std::max(span_end, at.offset + 1);
    finding.diagnostic.message = std::move(message);
    finding.item = item;
    finding.sort = sort;
    findings_.push_back(std::move(finding));
  }
  void Warn(Sort sort, std::size_t item, std::string message) {
    const Item& it = items_[item];
    Add(sort, item, it.start, it.span_end, Severity::kWarning, std::move(message));
  }

  void FindInItem(std::size_t at, bool failed);
  void FindInCount(std::size_t at);
  void FindInString(std::size_t at);
  void FindLetters();
  void FindPastTheReading();
  void FindFailure();
  std::string Awaited(errortrap::LineNumber step) const;
  std::string ConvertOnce(std::string_view encoding) const;
  std::string RestFrom(const Item& item) const;
  bool GivesBack(std::size_t at) const;
  std::string Consequence(ErrorCode code, errortrap::LineNumber step) const;

  bool FindFileCause();
  void FindLayoutCause();
  void BuildTokens();
  Said CauseMessage(const layout::Change& change, const layout::Layout& fixed,
                    std::size_t& token) const;
  Said JoinMessage(std::size_t at) const;
  void NameCause(Finding cause, std::optional<std::size_t> failure_folded);

  const Reading& reading_;
  const std::vector<Item>& items_;
  const ReadingEnd& end_;
  std::string name_;
  const bool lf_only_;  // no carriage return in what was read: lines end in line feeds alone
  std::vector<Finding> findings_;
  std::optional<RunFailure> failure_;
  std::optional<Finding> cause_;

  std::vector<layout::Token> tokens_;
  std::vector<std::size_t> token_item_;               // the first item of each token
  std::vector<std::optional<std::size_t>> token_of_;  // each item's token
};

Findings Diagnoser::Run() {
  Findings out;
  if (end_.failure && end_.step == dialogue::kOpenOptions.line()) {
    FindFailure();
  } else {
    for (std::size_t at = 0; at < items_.size(); ++at) {
      bool failed = end_.failure == errortrap::kOverflow && at + 1 == items_.size();
      if (items_[at].role != Role::kUnread) FindInItem(at, failed);
    }
    FindLetters();
    if (end_.looked_past) FindPastTheReading();
    if (end_.text_behind_end && reading_.text_end()) {
      const Spot& at = *reading_.text_end();
      Add(Sort::kContent, std::nullopt, at, at.offset + 1, Severity::kWarning,
          "a byte 26 (Ctrl-Z) ends the text here: what follows it is never read");
    }
    if (end_.failure) FindFailure();
    if (!FindFileCause()) FindLayoutCause();
  }

  std::vector<Diagnostic> diagnostics;
  if (cause_) diagnostics.push_back(cause_->diagnostic);
  for (Finding& finding : findings_) {
    if (!finding.folded) diagnostics.push_back(std::move(finding.diagnostic));
  }
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     std::uint64_t a_at = a.at ? a.at->offset + 1 : 0;
                     std::uint64_t b_at = b.at ? b.at->offset + 1 : 0;
                     return a_at < b_at;
                   });
  for (const Diagnostic& d : diagnostics) {
    if (d.severity == Severity::kError) ++out.errors;
    if (d.severity == Severity::kWarning) ++out.warnings;
  }
  out.diagnostics = std::move(diagnostics);
  out.failure = failure_;
  return out;
}

// --- What each item shows.

void Diagnoser::FindInItem(std::size_t at, bool failed) {
  const Item& item = items_[at];
  if (item.only_filler) {
    std::string role = RoleName(item);
    std::string awaited = role;
    if (item.role == Role::kCommandCount) {
      awaited = "option " + std::to_string(item.option) + "'s command lines";
    } else if (item.role == Role::kCommandLine) {
      // Said as the error is said when nothing fills the record: the two are one mistake.
      for (std::size_t back = at; back-- > 0;) {
        if (items_[back].role != Role::kCommandCount) continue;
        awaited +=
            " (of " + std::to_string(CountValue(items_[back].collected.text).value_or(0)) + ")";
        break;
      }
    }
    Warn(Sort::kShortfall, at,
         "the file ends before " + awaited +
             ": the zero bytes that fill the rest of its last 128-byte record read as one more, "
             "empty item, so " +
             role + " is empty" + (IsCount(item.role) ? ", which counts 0," : "") +
             " and the run goes on (a file that fills its last record, or ends with a byte 26, "
             "ends here with error 62)");
    return;
  }
  if (!lf_only_ && item.collected.quoted && item.line_end_in_quotes) {
    Add(Sort::kContent, at, *item.line_end_in_quotes, item.line_end_in_quotes->offset + 1,
        Severity::kWarning,
        "the quotes of " + RoleName(item) + " hold a line end: the item goes on to line " +
            std::to_string(item.closing_quote_line));
  } else if (!lf_only_ && !item.collected.quoted && item.lone_line_feed) {
    Add(Sort::kContent, at, *item.lone_line_feed, item.lone_line_feed->offset + 1,
        Severity::kWarning,
        "a line feed alone ends nothing: " + RoleName(item) + " goes on into line " +
            std::to_string(item.lone_line_feed->place.line + 1));
  }
  if (IsCount(item.role)) {
    if (!failed) FindInCount(at);
  } else {
    FindInString(at);
  }
  if (item.how == Completion::kLimit) {
    Warn(Sort::kStructural, at, RoleName(item) + " is cut after 255 characters: " + RestFrom(item));
  }
}

bool Diagnoser::GivesBack(std::size_t at) const {
  const Item& item = items_[at];
  if (!item.gives_back) return false;
  if (at + 1 < items_.size()) return !items_[at + 1].only_filler;
  return !(reading_.text_end() && reading_.text_end()->offset <= item.end);
}

// What a warning says of the text after `item`, which begins the next item.
std::string Diagnoser::RestFrom(const Item& item) const {
  if (item.end_place.line == item.start.place.line) {
    return "the rest of the line, from column " + std::to_string(item.end_place.column) +
           ", is read as the next item";
  }
  return "what follows, from line " + std::to_string(item.end_place.line) + ", column " +
         std::to_string(item.end_place.column) + ", is read as the next item";
}

void Diagnoser::FindInCount(std::size_t at) {
  const Item& item = items_[at];
  const std::string& text = item.collected.text;
  int value = CountValue(text).value_or(0);
  std::string role = RoleName(item);
  std::string value_text = std::to_string(value);
  std::string said;
  Sort sort = Sort::kContent;
  layout::Kind kind = KindOf(item);
  if (kind == layout::Kind::kEmpty) {
    said = role + " is empty, which counts 0";
    sort = Sort::kStructural;
  } else if (kind != layout::Kind::kCount) {
    said = role + " " + Quoted(text) + " is taken as " + value_text;
    if (kind == layout::Kind::kText) sort = Sort::kStructural;
  } else if (value <= 0) {
    said = role + " is " + value_text;
  }
  if (value <= 0) {
    said += item.role == Role::kOptionCount ? ": no question is asked"
                                            : ": a yes adds no command lines";
  }
  if (!said.empty()) Warn(sort, at, said);
  if (item.how == Completion::kEndingBlank && GivesBack(at)) {
    Warn(Sort::kStructural, at,
         "a blank ends " + role + ", which is " + value_text + ": " + RestFrom(item));
  }
}

void Diagnoser::FindInString(std::size_t at) {
  const Item& item = items_[at];
  std::string value = textfile::StringValue(item.collected);
  std::string role = RoleName(item);
  layout::Kind kind = KindOf(item);
  if (kind == layout::Kind::kEmpty) {
    Warn(Sort::kStructural, at,
         role + (item.role == Role::kName ? " is empty: the question is '" + Question("") + "'"
                                          : " is empty: a yes writes an empty line"));
  } else if (kind == layout::Kind::kCount &&
             (at == 0 || items_[at - 1].start.place.line != item.start.place.line)) {
    // A number alone on its line where a text belongs; after a comma it is one of a list.
    Warn(Sort::kStructural, at,
         role + " is " + Quoted(value) + ", which looks like a number of command lines");
  }
  if (item.how == Completion::kClosingQuote && GivesBack(at)) {
    Warn(Sort::kStructural, at, "the closing quote ends " + role + ": " + RestFrom(item));
  }
  if (item.role == Role::kCommandLine && value.size() > kLongestCommandLine) {
    Warn(Sort::kContent, at,
         role + " is " + std::to_string(value.size()) +
             " characters long, more than the 127 of a DOS command line: DOS would cut it");
  }
  std::size_t question = Question(value).size();
  // The answer behind the question: the key typed, and the prompt's completion of a yes.
  std::size_t answer = 1 + dialogue::kYesCompletion.size();
  if (item.role == Role::kName && question + answer > std::size_t{console::kMaxWidth}) {
    Warn(Sort::kContent, at,
         "the question of option " + std::to_string(item.option) + " is " +
             std::to_string(question) +
             " characters: with its answer behind it (\"Yes\") it is longer than a screen row "
             "of " +
             std::to_string(console::kMaxWidth) + ", so the answer wraps");
  }
}

// UTF-8 letters and curly quotes, each said once, where they first stand.
void Diagnoser::FindLetters() {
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
    if (IsCount(item.role) || item.role == Role::kUnread || !item.first_high_byte) continue;
    std::string_view text = item.collected.text;
    bool has_letters = false;
    for (std::size_t from = 0; from < text.size(); ++from) {
      char32_t code_point = 0;
      std::size_t length = run::Utf8LetterLength(text.substr(from), code_point);
      if (length == 0) continue;
      std::string letter(text.substr(from, length));
      from += length - 1;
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
        if (!console::CodeForCodePoint(code_point)) all_in_table = false;
      }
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
    if (items_with_letters > 1) {
      where += " and " + Counted(items_with_letters - 1, "more item", "more items");
    }
    std::string fix =
        all_in_table ? ConvertOnce("UTF-8")
                     : "write them as letters of code page 437, which has no glyph for some of "
                       "them";
    Add(Sort::kContent, *first_letters, *item.first_high_byte,
        item.first_high_byte->offset + letter_length, Severity::kWarning,
        where + " hold UTF-8 letters (" + list(letters, false) +
            "), which the screen shows as the code page 437 glyphs of their bytes (" +
            list(letters, true) + "): " + fix);
  }
  if (first_quotes) {
    const Item& item = items_[*first_quotes];
    Add(Sort::kContent, *first_quotes, *item.first_high_byte,
        item.first_high_byte->offset + quote_length, Severity::kWarning,
        RoleName(item) + " holds curly quotes (" + list(quotes, false) +
            "), as pasted from a web page or a word processor: to the reader they are text, "
            "shown as " +
            list(quotes, true) + ", not quotes; type straight double quotes (\") instead");
    findings_.back().curly = true;
  }
}

// Past the end of the reading: the first text that is never read, before or behind a byte 26.
void Diagnoser::FindPastTheReading() {
  for (std::size_t at = 0; at < items_.size(); ++at) {
    const Item& item = items_[at];
    if (item.role != Role::kUnread) continue;
    if (textfile::StringValue(item.collected).empty()) continue;
    bool options = !items_.empty() && items_[0].role == Role::kOptionCount &&
                   CountValue(items_[0].collected.text).value_or(0) > 0;
    std::string after = options ? "the last option's command lines" : "the number of options";
    Warn(Sort::kLeftOver, at, "text after " + after + " is never read");
    break;
  }
}

// How to make a file of `encoding` one of code page 437.
std::string Diagnoser::ConvertOnce(std::string_view encoding) const {
  return "save the file as code page 437 text, or convert it once with: iconv -f " +
         std::string(encoding) + " -t CP437 " + name_ + " > " + name_ + ".437 && mv " + name_ +
         ".437 " + name_;
}

std::string Diagnoser::Consequence(ErrorCode code, errortrap::LineNumber step) const {
  return "the run ends with error " + std::to_string(code.value) + " (" +
         std::string(errortrap::MessageFor(code)) + ") at step " + std::to_string(step.value);
}

// What the run was about to read when the text ended, from the items it had read.
std::string Diagnoser::Awaited(errortrap::LineNumber step) const {
  int names = 0;
  int group = 0;
  int lines = 0;
  int announced = 0;
  for (const Item& item : items_) {
    if (item.role == Role::kName) ++names;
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

void Diagnoser::FindFailure() {
  ErrorCode code = *end_.failure;
  RunFailure failure{code, end_.step, "", ""};
  std::string consequence = Consequence(code, end_.step);
  std::string cannot_be_read = end_.host_reason.empty()
                                   ? "the file cannot be read"
                                   : "the file cannot be read (" + end_.host_reason + ")";
  std::optional<Spot> at;
  std::uint64_t span_end = 0;
  std::optional<std::size_t> item;
  Sort sort = Sort::kFailure;
  std::vector<Note> notes;
  const Item* last = nullptr;
  for (const Item& it : items_) {
    if (it.role != Role::kUnread) last = &it;
  }
  if (end_.step == dialogue::kOpenOptions.line()) {
    if (code == errortrap::kFileNotFound) {
      failure.what = "the file does not exist";
      consequence = "the run ends with its fatal stop, \"Fatal Error. File " +
                    std::string(dialogue::kOptionsFileName) + " could not be found.\"";
    } else {
      failure.what = cannot_be_read;
    }
  } else if (code == errortrap::kInputPastEnd && reading_.text_end()) {
    at = *reading_.text_end();
    failure.what = "the file ends before " + Awaited(end_.step);
    std::uint64_t end = reading_.text_end()->offset;
    if (!reading_.ended_by_byte_26() && end > 0 && end % textfile::kRecordSize == 0) {
      notes.push_back({at, at->offset + 1,
                       "a file that ends within its last 128-byte record reads the zero bytes "
                       "that fill it as one more, empty item; this one fills its last record, "
                       "so nothing is left to read",
                       std::nullopt});
    }
  } else if (code == errortrap::kOverflow && last != nullptr) {
    at = last->start;
    span_end = last->span_end;
    item = static_cast<std::size_t>(last - items_.data());
    failure.what =
        RoleName(*last) + " " + Quoted(last->collected.text) + " is outside -32768 to 32767";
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
      std::string no_room_for =
          options ? RoleName(Role::kName, dialogue::kMaxOptions + 1, 0)
                  : RoleName(Role::kCommandLine, count.option, dialogue::kMaxCommandLines + 1);
      failure.what = "there is no room for " + no_room_for + ": " + RoleName(count) + ", " +
                     std::to_string(announced) + ", is more than " +
                     std::to_string(options ? dialogue::kMaxOptions : dialogue::kMaxCommandLines);
      break;
    }
  } else {
    failure.what = cannot_be_read;
    sort = Sort::kContent;  // the drive's doing, not the layout's
  }
  failure.place = PlaceName(name_, at);
  Finding finding;
  finding.diagnostic = {Severity::kError, at, std::max(span_end, at ? at->offset + 1 : 0),
                        failure.what + ": " + consequence, std::move(notes), std::nullopt};
  finding.item = item;
  finding.sort = sort;
  findings_.push_back(std::move(finding));
  failure_ = failure;
}

// --- Causes.

// Encodings and line ends that the reader cannot take make everything else follow.
bool Diagnoser::FindFileCause() {
  std::string_view first = reading_.first_bytes();
  std::vector<Finding> causes;
  auto cause = [&](Spot at, std::uint64_t span_end, std::string what, std::string fix) {
    Finding finding;
    finding.diagnostic = {Severity::kWarning, at, span_end, std::move(what), {}, std::nullopt};
    finding.fix = std::move(fix);
    causes.push_back(std::move(finding));
  };
  if (IsUtf16(first)) {
    std::size_t mark = first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF") ? 2 : 0;
    cause(Spot{}, std::max<std::size_t>(mark, 1),
          "the file is UTF-16 text, two bytes to a character: the reader takes it byte by byte, "
          "drops the zero bytes and reads the rest as code page 437" +
              std::string(mark != 0 ? ", its byte-order mark as " + Quoted(first.substr(0, 2)) +
                                          " in the first item"
                                    : ""),
          ConvertOnce("UTF-16"));
  } else if (first.starts_with(kUtf8Mark)) {
    cause(Spot{}, kUtf8Mark.size(),
          "the file begins with a UTF-8 byte-order mark, which the reader takes as text of the "
          "first item (" +
              Quoted(kUtf8Mark) + ")",
          "save the file without it (as code page 437 text, or as UTF-8 without a byte-order "
          "mark), or remove it once with: sed -i '1s/^\\xEF\\xBB\\xBF//' " +
              name_);
  }
  if (lf_only_ && reading_.first_line_feed()) {
    const Spot& at = *reading_.first_line_feed();
    cause(at, at.offset + 1,
          "the lines end in a line feed alone, which ends no line or item here, so the whole "
          "file reads as one line",
          "convert it once with: sed -i 's/$/\\r/' " + name_);
  }
  if (causes.empty()) return false;
  // What the reader made of the file says nothing the cause does not; only a drive's fault
  // stands apart.
  std::optional<std::size_t> failure;
  for (std::size_t at = 0; at < findings_.size(); ++at) {
    Finding& finding = findings_[at];
    if (finding.sort == Sort::kFailure) failure = at;
    if (finding.sort == Sort::kFailure || finding.diagnostic.severity != Severity::kError) {
      finding.folded = true;
    }
  }
  for (std::size_t at = 1; at < causes.size(); ++at) {
    causes[at].diagnostic.message += ": " + causes[at].fix;
    findings_.push_back(std::move(causes[at]));
  }
  NameCause(std::move(causes[0]), failure);
  return true;
}

void Diagnoser::BuildTokens() {
  token_of_.assign(items_.size(), std::nullopt);
  bool merging = false;
  std::uint32_t merging_line = 0;
  for (std::size_t at = 0; at < items_.size(); ++at) {
    const Item& item = items_[at];
    if (item.only_filler) continue;
    std::uint32_t line = item.start.place.line;
    if (merging && line == merging_line) {
      token_of_[at] = tokens_.size() - 1;
      continue;
    }
    merging = false;
    layout::Token token;
    token.line = line;
    token.kind = KindOf(item);
    token.value = CountValue(item.collected.text);
    token.blank_line = token.kind == layout::Kind::kEmpty && item.how == Completion::kLineEnd &&
                       (tokens_.empty() || tokens_.back().line < line);
    token.line_group = tokens_.size();
    // A comma or a closing quote cuts a line into items that its author may have meant as one.
    if (at > 0 && token_of_[at - 1] && !IsCount(items_[at - 1].role)) {
      const Item& before = items_[at - 1];
      bool cut = before.how == Completion::kSeparator ||
                 (before.how == Completion::kClosingQuote && GivesBack(at - 1));
      if (cut && before.end_place.line == line) {
        token.line_group = tokens_[*token_of_[at - 1]].line_group;
      }
    }
    // A text read as a count is cut at its blanks; its author wrote it as one item.
    if (IsCount(item.role) && token.kind == layout::Kind::kText &&
        item.how == Completion::kEndingBlank && GivesBack(at)) {
      merging = true;
      merging_line = line;
    }
    token_of_[at] = tokens_.size();
    token_item_.push_back(at);
    tokens_.push_back(token);
  }
}

void Diagnoser::FindLayoutCause() {
  if (!reading_.in_step()) return;
  BuildTokens();
  if (tokens_.empty() || tokens_.size() > kMostTokens) return;
  bool whole = reading_.text_end().has_value();
  std::optional<layout::Change> change = layout::BestChange(tokens_, whole);
  if (!change) return;
  layout::Layout fixed = layout::Lay(tokens_, *change, whole);
  std::size_t cause_token = 0;
  Said said = CauseMessage(*change, fixed, cause_token);

  // What the change makes fit followed from the cause.
  int follows = 0;
  std::optional<std::size_t> failure;
  for (std::size_t at = 0; at < findings_.size(); ++at) {
    Finding& finding = findings_[at];
    bool fits = false;
    switch (finding.sort) {
      case Sort::kContent:
      case Sort::kStructural: {
        if (!finding.item || !token_of_[*finding.item]) break;
        std::size_t token = *token_of_[*finding.item];
        if (token < cause_token) break;
        const Item& item = items_[*finding.item];
        layout::Slot was{item.role, item.option, item.line, false};
        const layout::Slot& now = fixed.slots[token];
        bool moved = !(now == was) || token_item_[token] != *finding.item;
        fits = !now.odd && (moved || finding.sort == Sort::kStructural);
        break;
      }
      case Sort::kShortfall:
        fits = !fixed.runs_out;
        break;
      case Sort::kLeftOver:
        fits = !fixed.left_over;
        break;
      case Sort::kFailure:
        fits = *end_.failure == errortrap::kInputPastEnd ? !fixed.runs_out : !fixed.overflows;
        break;
    }
    // A cause that names the curly quotes says all there is to say of them.
    if (finding.curly && change->what == layout::Change::What::kJoinLine &&
        OpensWithCurlyQuote(items_[token_item_[cause_token]].collected.text)) {
      fits = true;
    }
    if (!fits) continue;
    finding.folded = true;
    if (finding.sort == Sort::kFailure) {
      failure = at;
    } else {
      ++follows;
    }
  }
  // One finding alone is told as it is, unless a comma cut the line it stands on.
  int least = change->what == layout::Change::What::kJoinLine ? 1 : 2;
  if (follows + (failure ? 1 : 0) < least) {
    for (Finding& finding : findings_) finding.folded = false;
    return;
  }
  const Item& item = items_[token_item_[cause_token]];
  Finding cause;
  std::uint64_t span_end = item.span_end;
  // The carets run over every piece of the item on its line.
  for (std::size_t at = token_item_[cause_token] + 1; at < items_.size(); ++at) {
    if (items_[at].start.place.line != item.start.place.line || !token_of_[at]) break;
    bool joined = change->what == layout::Change::What::kJoinLine &&
                  tokens_[*token_of_[at]].line_group == tokens_[cause_token].line_group;
    if (!joined && *token_of_[at] != cause_token) break;
    span_end = std::max(span_end, items_[at].span_end);
  }
  cause.diagnostic = {
      Severity::kWarning, item.start, std::max(span_end, item.start.offset + 1), said.what, {},
      std::nullopt};
  cause.fix = said.fix;
  NameCause(std::move(cause), failure);
}

// The one diagnostic of a cause: an error when the run's failure follows from it, with a note
// where the run ends, and a note for the rest that follows.
void Diagnoser::NameCause(Finding cause, std::optional<std::size_t> failure_folded) {
  Diagnostic& d = cause.diagnostic;
  if (!failure_folded) {
    d.message += ": " + cause.fix;
  } else {
    const Diagnostic& failed = findings_[*failure_folded].diagnostic;
    d.severity = Severity::kError;
    std::string where = std::exchange(failure_->what, d.message);
    failure_->place = PlaceName(name_, d.at);
    d.message += ": " + Consequence(failure_->code, failure_->step) + "; " + cause.fix;
    d.notes.push_back({failed.at, failed.span_end, "the run ends here: " + where, std::nullopt});
    d.notes.insert(d.notes.end(), failed.notes.begin(), failed.notes.end());
  }
  std::vector<const Finding*> follows;
  for (const Finding& finding : findings_) {
    if (finding.folded && finding.sort != Sort::kFailure) follows.push_back(&finding);
  }
  std::stable_sort(follows.begin(), follows.end(), [](const Finding* a, const Finding* b) {
    return (a->diagnostic.at ? a->diagnostic.at->offset : 0) <
           (b->diagnostic.at ? b->diagnostic.at->offset : 0);
  });
  if (!follows.empty()) {
    const Diagnostic& first = follows.front()->diagnostic;
    std::string more = follows.size() == 1 ? "1 more follows from this, here: "
                                           : std::to_string(follows.size()) +
                                                 " more follow from this, the first here: ";
    d.notes.push_back({first.at, first.span_end, more + first.message, std::nullopt});
  }
  cause_ = std::move(cause);
}

Said Diagnoser::CauseMessage(const layout::Change& change, const layout::Layout& fixed,
                             std::size_t& token) const {
  using What = layout::Change::What;
  // Each change names as its number what the tokens after the count show, up to the next one.
  auto next_count = [this](std::size_t from) {
    std::size_t at = from;
    while (at < tokens_.size() && tokens_[at].kind != layout::Kind::kCount) ++at;
    return at;
  };
  auto slot_token = [&fixed](Role role, int option, int line) -> std::size_t {
    for (std::size_t at = 0; at < fixed.slots.size(); ++at) {
      const layout::Slot& slot = fixed.slots[at];
      if (slot.role == role && slot.option == option && slot.line == line) return at;
    }
    return 0;
  };
  std::string make = "make the number " + std::to_string(change.value);
  switch (change.what) {
    case What::kOptionCount: {
      token = 0;
      int announced = tokens_[0].value.value_or(0);
      std::string what = Counted(announced, "option is", "options are") + " announced, but " +
                         (change.value < announced ? "only " : "") +
                         Counted(change.value, "name comes", "names come") +
                         " before the first count of command lines";
      if (change.value > announced) return {what, make};
      return {what, make + (announced - change.value == 1 ? ", or add the missing name"
                                                          : ", or add the missing names")};
    }
    case What::kCommandCount: {
      token = slot_token(Role::kCommandCount, change.option, 0);
      int announced = tokens_[token].value.value_or(0);
      bool last = next_count(token + 1) >= tokens_.size();
      return {
          "option " + std::to_string(change.option) + " announces " +
              Counted(announced, "command line", "command lines") + ", but " +
              (change.value < announced ? "only " : "") + Counted(change.value, "comes", "come") +
              (last ? " before the end of the file" : " before the next count of command lines"),
          make};
    }
    case What::kMissingCount: {
      token = slot_token(Role::kCommandLine, change.option, 1);
      const Item& item = items_[token_item_[token]];
      std::string text = item.collected.text;
      for (std::size_t at = token_item_[token] + 1; at < items_.size() && token_of_[at] == token;
           ++at) {
        text += " " + items_[at].collected.text;
      }
      return {"the number of option " + std::to_string(change.option) +
                  "'s command lines is missing: its first command line, " + Quoted(text) +
                  ", stands in its place and is taken as " +
                  std::to_string(tokens_[token].value.value_or(0)),
              "add a line holding " + std::to_string(change.value) + " before line " +
                  std::to_string(tokens_[token].line)};
    }
    case What::kNoBlankLines: {
      std::vector<std::uint32_t> lines;
      token = tokens_.size();
      for (std::size_t at = 0; at < tokens_.size(); ++at) {
        if (!tokens_[at].blank_line) continue;
        lines.push_back(tokens_[at].line);
        if (token == tokens_.size() && items_[token_item_[at]].role != Role::kUnread) token = at;
      }
      if (token == tokens_.size()) token = 0;
      std::string what = "line " + std::to_string(tokens_[token].line) +
                         " is blank, and a blank line is an item: here it is read as " +
                         RoleName(items_[token_item_[token]]);
      if (lines.size() == 1) return {what, "remove it, as blank lines never separate groups"};
      std::string listed;
      for (std::size_t at = 0; at < lines.size(); ++at) {
        listed += (at == 0                  ? ""
                   : at + 1 == lines.size() ? " and "
                                            : ", ") +
                  std::to_string(lines[at]);
      }
      return {what, "remove the blank lines " + listed + ", as blank lines never separate groups"};
    }
    case What::kJoinLine:
      token = change.token;
      return JoinMessage(token_item_[token]);
    case What::kNone:
      break;
  }
  return {};
}

// A comma that cuts a line, and why the line was not one quoted item.
Said Diagnoser::JoinMessage(std::size_t at) const {
  const Item& item = items_[at];
  auto place = [](Place p) { return std::to_string(p.line) + ":" + std::to_string(p.column); };
  Place comma{item.end_place.line, item.end_place.column - 1};
  std::string ends = "the comma at " + place(comma) + " ends " + ThisRole(item.role) +
                     ", and what follows is read as the next item";
  std::string_view text = item.collected.text;
  if (OpensWithCurlyQuote(text)) {
    return {
        "the curly quote at " + place(item.start.place) + " is no quote to the reader, so " + ends,
        "type straight double quotes (\") around the line"};
  }
  if (item.how == Completion::kClosingQuote) {
    return {"the closing quote of " + ThisRole(item.role) +
                " ends it, and what follows on its line is read as the next item",
            "remove the quotes, or what follows them"};
  }
  if (item.quote_after_start && item.quote_after_start->offset < item.end) {
    std::string quote = place(item.quote_after_start->place);
    if (text.find_first_not_of('\t') == text.find('"')) {
      return {"the tab before the quote at " + quote +
                  " keeps the quote from opening a quoted item (only blanks may come before "
                  "it), so " +
                  ends,
              "remove the tab"};
    }
    return {"the quote at " + quote + " opens no quoted item, as it does not begin the item, so " +
                ends,
            "no item can hold both a double quote and a comma: write the line without one of "
            "them"};
  }
  return {ends, "put the line in quotes"};
}

}  // namespace

std::string Quoted(std::string_view text) {
  // Appended, not prefixed to a temporary, which gcc's optimiser takes for an overlapping copy.
  std::string quoted(1, '\'');
  quoted += console::GlyphsUtf8(text);
  quoted += '\'';
  return quoted;
}

std::string Question(std::string_view name) {
  std::string question(dialogue::kQuestionBeforeName);
  question += name;
  question += dialogue::kQuestionAfterName;
  return question;
}

std::string PlaceName(std::string_view name, const std::optional<Spot>& at) {
  std::string place(name);
  if (at) place += ":" + std::to_string(at->place.line) + ":" + std::to_string(at->place.column);
  return place;
}

std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

Findings Diagnose(const Reading& reading, const ReadingEnd& end, std::string_view shown_name) {
  return Diagnoser(reading, end, shown_name).Run();
}

}  // namespace check
