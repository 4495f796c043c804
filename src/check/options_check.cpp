// The check runs the dialogue's own reading of the options file, from the step that opens it
// to the one that would write the new file, on a run of its own through a host that only
// reads, so that the counts, the table limits and every error come out as in a run, while the
// reading is kept as the questionnaire and the reader tell it. Once the questionnaire is read,
// the check reads on with string items to the end of the text, as an author would have meant
// the rest, and looks behind a byte 26. What the file probably means but does not say is
// worked out afterwards from the reading, as it is after a run.
#include "check/options_check.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "check/diagnostic_text.h"
#include "check/held_file.h"
#include "check/read_only_host.h"
#include "console/code_page.h"
#include "dialogue/options_file.h"
#include "dialogue/options_reading.h"
#include "dialogue/step_names.h"
#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "run/standard_error_line.h"
#include "textfile/item_value.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace check {
namespace {

using errortrap::ErrorCode;

// Far more than any options file holds, for showing lines; a file of endless zero bytes, which
// the reader drops, costs no more.
constexpr std::size_t kMostShown = std::size_t{64} << 20;
constexpr std::uint64_t kLookPast = 1 << 20;  // how far past the questionnaire text is sought
constexpr int kMostItemsPast = 1000;

// The warnings among `findings` that stand before `end`, or at no place of the file.
int WarningsBefore(const Findings& findings, std::uint64_t end) {
  return static_cast<int>(std::count_if(
      findings.diagnostics.begin(), findings.diagnostics.end(), [end](const Diagnostic& d) {
        return d.severity == Severity::kWarning && (!d.at || d.at->offset < end);
      }));
}

// A file name as given, with any control byte in it escaped.
std::string ShownName(std::string_view name) { return run::EscapeControls(name); }

class Checker {
 public:
  Checker(std::string_view name, textfile::HostFile& host)
      : name_(ShownName(name)), file_name_(name), host_(host) {}

  /// Reads the file as the check reads it.
  ReadingEnd Read();
  /// What the reading shows, its mistakes sought in copies read with `reread`.
  CheckReport Report(const ReadingEnd& end, bool colour, const Reread& reread) const;
  std::unique_ptr<Reading> TakeReading() { return std::move(reading_); }

 private:
  bool FailedAt(dialogue::StepName step) const;
  std::optional<std::vector<std::string>> OptionNames() const;
  std::string Listing() const;
  std::string CommandLinesOf(int option) const;
  void ReadPast();
  bool TextBehindTheEnd();

  std::string name_;
  std::string file_name_;
  ReadOnlyHost host_;
  std::unique_ptr<Reading> reading_ = std::make_unique<Reading>(kMostShown);
  dialogue::OptionsReading questionnaire_{host_, reading_.get()};
  dialogue::ReadingOutcome read_;
};

ReadingEnd Checker::Read() {
  read_ = questionnaire_.Read(file_name_);
  if (read_.complete) ReadPast();
  ReadingEnd end;
  end.text_behind_end = TextBehindTheEnd();
  try {
    questionnaire_.files().CloseAllFiles();
  } catch (const errortrap::Failure&) {
    // Closing a file that was only read loses nothing.
  }
  if (read_.failure) {
    end.failure = read_.failure->code;
    if (read_.failure->host) end.host_reason = read_.failure->host->reason;
  }
  end.step = read_.step;
  end.looked_past = read_.complete;
  return end;
}

CheckReport Checker::Report(const ReadingEnd& end, bool colour, const Reread& reread) const {
  Findings findings = Diagnose(*reading_, end, name_, reread);
  CheckReport report;
  report.listing = Listing();
  report.diagnostics = DiagnosticText(findings.diagnostics, name_, reading_->kept(), colour) +
                       ClosingLine(findings.errors, findings.warnings);
  report.failure = findings.failure;
  report.option_names = OptionNames();
  report.errors = findings.errors;
  report.warnings = findings.warnings;
  std::uint64_t asked_to = 0;
  for (const Item& item : reading_->items()) {
    if (item.role != Role::kUnread) asked_to = item.end;
  }
  report.warnings_read = WarningsBefore(findings, asked_to);
  return report;
}

bool Checker::FailedAt(dialogue::StepName step) const {
  return read_.failure && read_.step == step.line();
}

// The names once every one was read: the table's first slots.
std::optional<std::vector<std::string>> Checker::OptionNames() const {
  if (FailedAt(dialogue::kOpenOptions) || FailedAt(dialogue::kStartBatchFile) ||
      FailedAt(dialogue::kReadOptionNames)) {
    return std::nullopt;
  }
  const dialogue::DialogueState& state = questionnaire_.state();
  return std::vector<std::string>(
      state.option_names.begin(),
      state.option_names.begin() + std::max<int>(state.option_count, 0));
}

// What the run asks and writes, as far as the reading went: the number of options once it
// was read, the questions once every name was, and each option's command lines once its group
// was read whole.
std::string Checker::Listing() const {
  const dialogue::DialogueState& state = questionnaire_.state();
  if (FailedAt(dialogue::kOpenOptions) || FailedAt(dialogue::kStartBatchFile)) return "";
  std::int16_t count = state.option_count;
  std::string listing =
      name_ + ": " + (count <= 0 ? "no options" : Counted(count, "option", "options")) + "\n";
  if (FailedAt(dialogue::kReadOptionNames)) return listing;
  // A reading cut short stops in the group of the option it asked last.
  int asked = read_.complete ? count : state.option_index;
  for (int option = 1; option <= asked; ++option) {
    // The names were all read, and are no more than the table holds.
    const std::string& option_name = state.option_names[static_cast<std::size_t>(option - 1)];
    listing += "option " + std::to_string(option) + ": " +
               console::GlyphsUtf8(Question(option_name)) + "\n";
    if (read_.complete || option < asked) listing += CommandLinesOf(option);
  }
  return listing;
}

std::string Checker::CommandLinesOf(int option) const {
  std::string rows;
  for (const Item& item : reading_->items()) {
    if (item.role != Role::kCommandLine || item.option != option) continue;
    rows += "  " + name_ + ":" + std::to_string(item.start.place.line) + ": " +
            console::GlyphsUtf8(textfile::StringValue(item.collected)) + "\n";
  }
  return rows.empty() ? "  (no command lines)\n" : rows;
}

// The rest of the text, item by item as its author would have meant it, for a while.
void Checker::ReadPast() {
  reading_->ReadPast();
  std::uint64_t from = reading_->items().empty() ? 0 : reading_->items().back().end;
  try {
    for (int read = 0; read < kMostItemsPast; ++read) {
      textfile::ReadStringItem(questionnaire_.files(), dialogue::kOptionsSlot);
      if (reading_->items().back().end - from > kLookPast) break;
    }
  } catch (const errortrap::Failure&) {
    // The end of the text, or a drive that cannot read on: the run never gets here.
  }
}

// Text behind the byte 26 that ended the text, which nothing reads.
bool Checker::TextBehindTheEnd() {
  if (!reading_->ended_by_byte_26() || !reading_->text_end()) return false;
  std::uint64_t from = reading_->text_end()->offset + 1;
  for (;;) {
    std::string_view kept = reading_->kept();
    for (std::uint64_t at = from; at < kept.size(); ++at) {
      if (IsText(kept[at])) return true;
    }
    from = std::max<std::uint64_t>(from, kept.size());
    if (from - reading_->text_end()->offset > kLookPast) return false;
    std::optional<textfile::Record> record = host_.ReadOn();
    if (!record) return false;
    reading_->Extend({reinterpret_cast<const char*>(record->data()), record->size()});
  }
}

// Bytes read as the file `name` they stand for, from memory.
Analysis ReadAsChecked(std::string_view name, std::string_view bytes) {
  HeldFile held{std::string(name), std::string(bytes)};
  Checker checker(name, held);
  ReadingEnd end = checker.Read();
  return {checker.TakeReading(), end};
}

}  // namespace

CheckReport CheckOptionsFile(std::string_view name, textfile::HostFile& host, bool colour) {
  Checker checker(name, host);
  ReadingEnd end = checker.Read();
  return checker.Report(end, colour,
                        [name](std::string_view bytes) { return ReadAsChecked(name, bytes); });
}

std::string PointerLine(const RunFailure& failure) {
  return run::StandardErrorLine(failure.place + ": " + failure.what + " (run morvantic --check)");
}

RunReading::Lines RunReading::LinesAfter(ErrorCode code, errortrap::LineNumber step) const {
  if (reading_.items().empty() && !reading_.text_end()) return {};
  ReadingEnd end;
  bool from_the_file = code == errortrap::kInputPastEnd || code == errortrap::kOverflow ||
                       code == errortrap::kSubscriptOutOfRange;
  if (from_the_file && reading_.ReadAt(step)) {
    end.failure = code;
    end.step = step;
  }
  std::uint64_t read_to = reading_.items().empty() ? 0 : reading_.items().back().end;
  std::string_view name = dialogue::kOptionsFileName;
  // What the check says of the bytes the run read, as far as the run read them: one diagnosis
  // for both. Mistakes are sought where the run read the whole questionnaire, as the check
  // reads it; a run that stopped short has not seen what follows.
  Findings findings;
  if (reading_.in_step() && reading_.kept().size() >= read_to) {
    Analysis checked = ReadAsChecked(name, reading_.kept());
    std::size_t asked = 0;
    for (const Item& item : checked.reading->items()) {
      if (item.role != Role::kUnread) ++asked;
    }
    bool whole = asked == reading_.items().size() && checked.end.failure == end.failure;
    Reread reread;
    if (whole) reread = [name](std::string_view bytes) { return ReadAsChecked(name, bytes); };
    findings = Diagnose(*checked.reading, checked.end, name, reread);
  } else {
    findings = Diagnose(reading_, end, name);
  }
  Lines lines;
  if (findings.failure && end.failure) lines.pointer = PointerLine(*findings.failure);
  int warnings = WarningsBefore(findings, read_to);
  if (warnings > 0) {
    lines.warnings =
        run::StandardErrorLine(std::string(name) + ": " + Counted(warnings, "warning", "warnings") +
                               " in what this run read (run morvantic --check)");
  }
  return lines;
}

}  // namespace check
