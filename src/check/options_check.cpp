// The check runs the questionnaire's reads of steps 2580, 2610, 2640 and 2740 through the
// dialogue's own functions, so that the counts, the table limits and every error come out as
// in a run, while an observer on the reader notes where each item began and how it ended. What
// the file probably means but does not say is worked out afterwards, from those notes and the
// bytes the reader was given, once every offset can be turned into a line and a column.
#include "check/options_check.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "check/places.h"
#include "check/recording_host.h"
#include "dialogue/options_file.h"
#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "platform/code_page.h"
#include "run/escaped_text.h"
#include "textfile/item_value.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace check {
namespace {

using errortrap::ErrorCode;
using textfile::Completion;

constexpr std::size_t kScreenWidth = 80;
constexpr std::size_t kLongestCommandLine = 127;  // what DOS takes on one command line
constexpr std::uint64_t kLookPast = 1 << 20;      // how far past the reading unread text is sought
constexpr std::string_view kQuestionStart = "Do you want ";
constexpr std::string_view kQuestionEnd = "? ";

enum class Role { kOptionCount, kName, kCommandCount, kCommandLine };

/// One item as the reader took it.
struct Item {
  Role role;
  int option;  // from 1; 0 for the number of options
  int line;    // the command line, from 1
  std::uint64_t begin;
  std::uint64_t end;
  Completion how;
  textfile::Collected collected;
};

struct Diagnostic {
  std::optional<std::uint64_t> at;
  bool error;
  std::string message;
};

/// A row of the listing; the place of an item, when it names one, stands between its parts.
struct Row {
  std::string before;
  std::optional<std::size_t> item;
  std::string after;
};

bool IsCount(Role role) { return role == Role::kOptionCount || role == Role::kCommandCount; }

// Bytes of the file shown as their code page 437 glyphs, so that none acts on a terminal.
std::string Glyphs(std::string_view bytes) {
  std::string shown;
  for (char byte : bytes) shown += platform::GlyphUtf8(static_cast<std::uint8_t>(byte));
  return shown;
}

std::string Quoted(std::string_view bytes) {
  std::string quoted(1, '\'');
  quoted += Glyphs(bytes);
  quoted += '\'';
  return quoted;
}

// A file name as given, with any control byte in it escaped.
std::string ShownName(std::string_view name) { return run::EscapeControls(name); }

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
      break;
  }
  return of + "command line " + std::to_string(line);
}

std::string RoleName(const Item& item) { return RoleName(item.role, item.option, item.line); }

// Every byte but blanks, tabs, line ends, zeros and the byte 26: what an author would miss.
bool IsText(char byte) {
  return byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n' && byte != '\0' &&
         byte != '\x1a';
}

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

/// Notes every scan under the role the check expects next: the names and command lines of one
/// read are numbered as they come.
class ItemLog : public textfile::ScanObserver {
 public:
  void Expect(Role role, int option) {
    role_ = role;
    option_ = option;
    line_ = 1;
  }
  Role role() const { return role_; }
  int option() const { return option_; }
  int line() const { return line_; }

  void Scanned(const textfile::ScanReport& report) override {
    items.push_back(
        {role_, option_, line_, report.begin, report.end, report.how, report.collected});
    if (role_ == Role::kName) ++option_;
    if (role_ == Role::kCommandLine) ++line_;
  }

  std::vector<Item> items;

 private:
  Role role_ = Role::kOptionCount;
  int option_ = 0;
  int line_ = 1;
};

// Scans are told to the log only while a check runs.
class Observing {
 public:
  explicit Observing(textfile::ScanObserver& observer) { textfile::ObserveScans(&observer); }
  ~Observing() { textfile::ObserveScans(nullptr); }
  Observing(const Observing&) = delete;
  Observing& operator=(const Observing&) = delete;
};

class Checker {
 public:
  Checker(std::string_view name, textfile::HostFile& host)
      : name_(ShownName(name)), file_name_(name), recorder_(host) {}

  CheckReport Run();

 private:
  void ReadQuestionnaire();
  void ListCommandLines();
  void LookAtTheRest();
  std::optional<std::uint64_t> FindText(std::uint64_t from);

  void Diagnose();
  void DiagnoseLineEnds();
  void DiagnoseItem(const Item& item, bool failed);
  void DiagnoseCount(const Item& item, std::uint64_t start);
  void DiagnoseString(const Item& item, std::uint64_t start);
  void DiagnoseFailure();

  std::uint64_t StartOf(const Item& item) const;
  bool RestFollows(const Item& item) const;
  std::string RestFrom(std::uint64_t offset, std::uint64_t from) const;
  std::string CannotBeRead() const {
    return host_reason_.empty() ? "the file cannot be read"
                                : "the file cannot be read (" + host_reason_ + ")";
  }
  std::string PlaceText(std::optional<std::uint64_t> at, bool with_column) const;
  void Warn(std::uint64_t at, std::string message) {
    diagnostics_.push_back({at, false, std::move(message)});
  }

  std::string name_;
  std::string file_name_;
  RecordingHost recorder_;
  ItemLog log_;
  dialogue::DialogueState state_;
  std::uint16_t step_ = 0;
  bool complete_ = false;
  std::optional<ErrorCode> failure_;
  std::string host_reason_;  // what the host said of the failure, if it said anything
  std::optional<std::uint64_t> unread_text_;  // the first text after the questionnaire
  std::vector<Row> rows_;
  std::vector<Diagnostic> diagnostics_;
  std::optional<RunFailure> run_failure_;
  std::uint64_t text_end_ = 0;
  bool lf_only_ = false;  // no carriage return in the whole text
  std::string_view bytes_;
  std::optional<Places> places_;
};

// The reads raise as in a run, but nothing routes them: the check is its own runner, so the
// trap is left as the run left it.
CheckReport Checker::Run() {
  textfile::ResetFiles(recorder_);
  {
    Observing observing(log_);
    try {
      ReadQuestionnaire();
    } catch (const errortrap::Failure& failure) {
      failure_ = failure.code;
      if (failure.host) host_reason_ = failure.host->reason;
    }
  }
  LookAtTheRest();
  try {
    textfile::CloseAllFiles();
  } catch (const errortrap::Failure&) {
    // Closing a file that was only read loses nothing.
  }
  Diagnose();

  CheckReport report;
  for (const Row& row : rows_) {
    std::optional<std::uint64_t> at;
    if (row.item) at = StartOf(log_.items[*row.item]);
    report.listing += row.before + PlaceText(at, false) + row.after;
  }
  for (const Diagnostic& d : diagnostics_) {
    report.diagnostics +=
        PlaceText(d.at, true) + (d.error ? "error: " : "warning: ") + d.message + "\n";
  }
  report.failure = run_failure_;
  return report;
}

void Checker::ReadQuestionnaire() {
  step_ = 2580;
  dialogue::OpenOptionsFile(file_name_);
  step_ = 2610;
  log_.Expect(Role::kOptionCount, 0);
  state_.option_count = dialogue::ReadCount();
  std::int16_t count = state_.option_count;
  std::string options = count <= 0   ? "no options"
                        : count == 1 ? "1 option"
                                     : std::to_string(count) + " options";
  rows_.push_back({name_ + ": " + options + "\n", std::nullopt, ""});
  step_ = 2640;
  log_.Expect(Role::kName, 1);
  dialogue::ReadItemsInto(state_.option_names, count, state_.option_index);
  for (int option = 1; option <= count; ++option) {
    const std::string& option_name =
        dialogue::TableSlot(state_.option_names, static_cast<std::int16_t>(option));
    std::string question = std::string(kQuestionStart) + option_name + std::string(kQuestionEnd);
    rows_.push_back(
        {"option " + std::to_string(option) + ": " + Glyphs(question) + "\n", std::nullopt, ""});
    step_ = 2740;
    log_.Expect(Role::kCommandCount, option);
    state_.command_count = dialogue::ReadCount();
    log_.Expect(Role::kCommandLine, option);
    dialogue::ReadItemsInto(state_.command_lines, state_.command_count, state_.command_index);
    ListCommandLines();
  }
  complete_ = true;
}

void Checker::ListCommandLines() {
  int count = state_.command_count;
  if (count <= 0) {
    rows_.push_back({"  (no command lines)\n", std::nullopt, ""});
    return;
  }
  const std::size_t first = log_.items.size() - static_cast<std::size_t>(count);
  for (std::size_t at = first; at < log_.items.size(); ++at) {
    rows_.push_back(
        {"  ", at, ": " + Glyphs(textfile::StringValue(log_.items[at].collected)) + "\n"});
  }
}

// Past the end of the reading, while the file is still open: the first text that is never
// read, before or behind a byte 26.
void Checker::LookAtTheRest() {
  if (complete_) {
    std::uint64_t from = log_.items.empty() ? 0 : log_.items.back().end;
    unread_text_ = FindText(from);
  } else if (failure_ == errortrap::kInputPastEnd) {
    std::uint64_t end = recorder_.TextEnd();
    if (end < recorder_.Bytes().size() && recorder_.Bytes()[end] == '\x1a') {
      unread_text_ = FindText(end + 1);
    }
  }
}

std::optional<std::uint64_t> Checker::FindText(std::uint64_t from) {
  const std::uint64_t start = from;
  for (;;) {
    std::string_view bytes = recorder_.Bytes();
    for (std::uint64_t at = from; at < bytes.size(); ++at) {
      if (IsText(bytes[at])) return at;
    }
    from = std::max<std::uint64_t>(from, bytes.size());
    if (from - start > kLookPast || !recorder_.ReadOn()) return std::nullopt;
  }
}

void Checker::Diagnose() {
  text_end_ = recorder_.TextEnd();
  bytes_ = recorder_.Bytes();
  places_.emplace(bytes_.substr(0, text_end_));
  DiagnoseLineEnds();
  for (std::size_t at = 0; at < log_.items.size(); ++at) {
    bool failed = failure_ && at + 1 == log_.items.size() && *failure_ == errortrap::kOverflow;
    DiagnoseItem(log_.items[at], failed);
  }
  if (unread_text_) {
    bool behind_end = *unread_text_ > text_end_;
    if (behind_end) {
      Warn(text_end_, "a byte 26 (Ctrl-Z) ends the text here: what follows it is never read");
    } else {
      std::string after =
          state_.option_count > 0 ? "the last option's command lines" : "the number of options";
      Warn(*unread_text_, "text after " + after + " is never read");
    }
  }
  if (failure_) DiagnoseFailure();
}

void Checker::DiagnoseLineEnds() {
  std::string_view text = bytes_.substr(0, text_end_);
  lf_only_ = text.find('\r') == std::string_view::npos;
  std::size_t line_feed = text.find('\n');
  if (line_feed == std::string_view::npos || !lf_only_) return;
  Warn(line_feed,
       "the lines end in a line feed alone, which ends no line or item here, so the whole file "
       "reads as one line; convert it once with: sed -i 's/$/\\r/' " +
           name_);
}

std::uint64_t Checker::StartOf(const Item& item) const {
  std::uint64_t end = std::min<std::uint64_t>(item.end, bytes_.size());
  std::optional<std::uint64_t> first_not_blank;
  for (std::uint64_t at = item.begin; at < end; ++at) {
    char byte = bytes_[at];
    if (byte == ' ') continue;
    if (!first_not_blank) first_not_blank = at;
    if (byte != '\0') return std::min(at, text_end_);
  }
  return std::min(first_not_blank.value_or(item.begin), text_end_);
}

// After a closing quote or an integer's ending blank the scanner takes the blanks and one
// separator; anything else on the line it gives back, and that begins the next item.
bool Checker::RestFollows(const Item& item) const {
  if (item.end == 0 || item.end >= text_end_) return false;
  char last = bytes_[item.end - 1];
  char next = bytes_[item.end];
  return last != ',' && last != '\r' && last != '\n' && next != '\n';
}

// What a warning says of the text from `offset` on, which begins the next item.
std::string Checker::RestFrom(std::uint64_t offset, std::uint64_t from) const {
  Place place = places_->At(offset);
  if (place.line == places_->At(from).line) {
    return "the rest of the line, from column " + std::to_string(place.column) +
           ", is read as the next item";
  }
  return "what follows, from line " + std::to_string(place.line) + ", column " +
         std::to_string(place.column) + ", is read as the next item";
}

std::string Checker::PlaceText(std::optional<std::uint64_t> at, bool with_column) const {
  if (!at) return with_column ? name_ + ": " : "";
  Place place = places_->At(*at);
  std::string text = name_ + ":" + std::to_string(place.line);
  if (with_column) text += ":" + std::to_string(place.column);
  return text + (with_column ? ": " : "");
}

void Checker::DiagnoseItem(const Item& item, bool failed) {
  std::uint64_t start = StartOf(item);
  if (start >= text_end_) {
    // Only zero bytes were left: mostly the filler of a short last record.
    Warn(start, RoleName(item) +
                    " is read from the end of the file, where only zero bytes are left (a file "
                    "without a byte 26 that does not fill its last 128-byte record reads as "
                    "zero bytes there): it is empty" +
                    (IsCount(item.role) ? ", which counts 0" : ""));
    return;
  }
  std::uint64_t end = std::min(item.end, text_end_);
  if (!lf_only_ && item.collected.quoted) {
    std::uint64_t close = start + 1;
    while (close < end && bytes_[close] != '"') ++close;
    for (std::uint64_t at = start + 1; at < close; ++at) {
      if (bytes_[at] == '\r' || bytes_[at] == '\n') {
        Warn(at, "the quotes of " + RoleName(item) + " hold a line end: the item goes on to line " +
                     std::to_string(places_->At(close).line));
        break;
      }
    }
  } else if (!lf_only_) {
    for (std::uint64_t at = start; at < end; ++at) {
      if (bytes_[at] == '\n' && (at == start || bytes_[at - 1] != '\r')) {
        Warn(at, "a line feed alone ends nothing: " + RoleName(item) + " goes on into line " +
                     std::to_string(places_->At(at + 1).line));
        break;
      }
    }
  }
  if (IsCount(item.role)) {
    if (!failed) DiagnoseCount(item, start);
  } else {
    DiagnoseString(item, start);
  }
  if (item.how == Completion::kLimit) {
    Warn(start, RoleName(item) + " is cut after 255 characters: " + RestFrom(item.end, start));
  }
}

void Checker::DiagnoseCount(const Item& item, std::uint64_t start) {
  const std::string& text = item.collected.text;
  std::int16_t value = textfile::IntegerValue(text);
  std::string role = RoleName(item);
  std::string value_text = std::to_string(value);
  std::string said;
  if (text.find_first_not_of(" \t\n") == std::string::npos) {
    said = role + " is empty, which counts 0";
  } else if (!IsPlainCount(text)) {
    said = role + " " + Quoted(text) + " is taken as " + value_text;
  } else if (value <= 0) {
    said = role + " is " + value_text;
  }
  if (value <= 0) {
    said += item.role == Role::kOptionCount ? ": no question is asked"
                                            : ": a yes adds no command lines";
  }
  if (!said.empty()) Warn(start, said);
  if (item.how == Completion::kEndingBlank && RestFollows(item)) {
    Warn(start,
         "a blank ends " + role + ", which is " + value_text + ": " + RestFrom(item.end, start));
  }
}

void Checker::DiagnoseString(const Item& item, std::uint64_t start) {
  std::string value = textfile::StringValue(item.collected);
  std::string role = RoleName(item);
  if (value.empty()) {
    Warn(start, role + (item.role == Role::kName
                            ? " is empty: the question is '" + std::string(kQuestionStart) +
                                  std::string(kQuestionEnd) + "'"
                            : " is empty: a yes writes an empty line"));
  }
  if (item.how == Completion::kClosingQuote && RestFollows(item)) {
    Warn(start, "the closing quote ends " + role + ": " + RestFrom(item.end, start));
  }
  if (item.role == Role::kCommandLine && value.size() > kLongestCommandLine) {
    Warn(start, role + " is " + std::to_string(value.size()) +
                    " characters long, more than the 127 of a DOS command line: DOS would cut it");
  }
  std::size_t question = kQuestionStart.size() + value.size() + kQuestionEnd.size();
  if (item.role == Role::kName && question > kScreenWidth) {
    Warn(start, "the question of option " + std::to_string(item.option) + " is " +
                    std::to_string(question) + " characters, longer than a screen row of 80");
  }
}

void Checker::DiagnoseFailure() {
  RunFailure failure{*failure_, errortrap::LineNumber{step_}, "", ""};
  std::optional<std::uint64_t> at;
  std::string consequence = "the run ends with error " + std::to_string(failure.code.value) + " (" +
                            std::string(errortrap::MessageFor(failure.code)) + ") at step " +
                            std::to_string(step_);
  const Item* last = log_.items.empty() ? nullptr : &log_.items.back();
  if (step_ == 2580) {
    if (failure.code == errortrap::kFileNotFound) {
      failure.what = "the file does not exist";
      consequence = "the run ends with its fatal stop, \"Fatal Error. File " +
                    std::string(dialogue::kOptionsFileName) + " could not be found.\"";
    } else {
      failure.what = CannotBeRead();
    }
  } else if (failure.code == errortrap::kInputPastEnd) {
    at = text_end_;
    std::string before = RoleName(log_.role(), log_.option(), log_.line());
    if (log_.role() == Role::kCommandCount) {
      before = "option " + std::to_string(log_.option()) + "'s command lines";
    } else if (log_.role() == Role::kCommandLine) {
      before += " (of " + std::to_string(state_.command_count) + ")";
    }
    failure.what = "the file ends before " + before;
  } else if (failure.code == errortrap::kOverflow && last != nullptr) {
    at = StartOf(*last);
    failure.what =
        RoleName(*last) + " " + Quoted(last->collected.text) + " is outside -32768 to 32767";
  } else if (failure.code == errortrap::kSubscriptOutOfRange) {
    // The count that announced more than the table holds is the last count read.
    for (auto item = log_.items.rbegin(); item != log_.items.rend(); ++item) {
      if (!IsCount(item->role)) continue;
      at = StartOf(*item);
      int most =
          item->role == Role::kOptionCount ? dialogue::kMaxOptions : dialogue::kMaxCommandLines;
      failure.what = "there is no room for " + RoleName(log_.role(), log_.option(), log_.line()) +
                     ": " + RoleName(*item) + ", " +
                     std::to_string(item->role == Role::kOptionCount ? state_.option_count
                                                                     : state_.command_count) +
                     ", is more than " + std::to_string(most);
      break;
    }
  } else {
    failure.what = CannotBeRead();
  }
  if (at) {
    Place place = places_->At(*at);
    failure.place = name_ + ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
  } else {
    failure.place = name_;
  }
  diagnostics_.push_back({at, true, failure.what + ": " + consequence});
  run_failure_ = failure;
}

}  // namespace

CheckReport CheckOptionsFile(std::string_view name, textfile::HostFile& host) {
  return Checker(name, host).Run();
}

std::string PointToOptionsFile(textfile::HostFile& host, ErrorCode code,
                               errortrap::LineNumber step) {
  bool from_the_file = code == errortrap::kInputPastEnd || code == errortrap::kOverflow ||
                       code == errortrap::kSubscriptOutOfRange;
  if (!from_the_file || step.value < 2610 || step.value > 2740) return "";
  CheckReport report = CheckOptionsFile(dialogue::kOptionsFileName, host);
  // A file changed since the run tells nothing about it.
  if (!report.failure || report.failure->code != code || report.failure->step != step) return "";
  return "morvantic: " + report.failure->place + ": " + report.failure->what +
         " (run morvantic --check)\n";
}

}  // namespace check
