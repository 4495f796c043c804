// The check runs the questionnaire's reads of steps 2580, 2610, 2640 and 2740 through the
// dialogue's own functions, so that the counts, the table limits and every error come out as
// in a run, while the reading is kept as the reader tells it. Once the questionnaire is read,
// the check reads on with string items to the end of the text, as an author would have meant
// the rest, and looks behind a byte 26. What the file probably means but does not say is
// worked out afterwards from the reading, as it is after a run.
#include "check/options_check.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "check/diagnostic_text.h"
#include "check/read_only_host.h"
#include "console/code_page.h"
#include "dialogue/options_file.h"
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

constexpr std::uint64_t kLookPast = 1 << 20;  // how far past the questionnaire text is sought
constexpr int kMostItemsPast = 1000;

// A file name as given, with any control byte in it escaped.
std::string ShownName(std::string_view name) { return run::EscapeControls(name); }

/// A row of the listing; the line of an item, when it names one, stands between its parts.
struct Row {
  std::string before;
  std::optional<std::size_t> item;
  std::string after;
};

class Checker {
 public:
  Checker(std::string_view name, textfile::HostFile& host)
      : name_(ShownName(name)), file_name_(name), host_(host) {}

  CheckReport Run(bool colour);

 private:
  void ReadQuestionnaire();
  void ListCommandLines();
  void ReadPast();
  bool TextBehindTheEnd();

  std::string name_;
  std::string file_name_;
  ReadOnlyHost host_;
  errortrap::EndState end_;
  textfile::Files files_{host_, end_};
  Reading reading_{true};
  dialogue::DialogueVariables state_;
  errortrap::LineNumber step_;
  bool complete_ = false;
  std::optional<ErrorCode> failure_;
  std::string host_reason_;
  std::vector<Row> rows_;
};

// The reads raise as in a run, but nothing routes them: the check is its own runner, so the
// trap is left as it was.
CheckReport Checker::Run(bool colour) {
  ReadingEnd end;
  try {
    ReadQuestionnaire();
  } catch (const errortrap::Failure& failure) {
    failure_ = failure.code;
    if (failure.host) host_reason_ = failure.host->reason;
  }
  if (complete_) ReadPast();
  end.text_behind_end = TextBehindTheEnd();
  try {
    files_.CloseAllFiles();
  } catch (const errortrap::Failure&) {
    // Closing a file that was only read loses nothing.
  }
  end.failure = failure_;
  end.step = step_;
  end.host_reason = host_reason_;
  end.looked_past = complete_;
  Findings findings = Diagnose(reading_, end, name_);

  CheckReport report;
  for (const Row& row : rows_) {
    std::string line;
    if (row.item) {
      line = name_ + ":" + std::to_string(reading_.items()[*row.item].start.place.line);
    }
    report.listing += row.before + line + row.after;
  }
  report.diagnostics = DiagnosticText(findings.diagnostics, name_, reading_.kept(), colour) +
                       ClosingLine(findings.errors, findings.warnings);
  report.failure = findings.failure;
  report.errors = findings.errors;
  report.warnings = findings.warnings;
  return report;
}

void Checker::ReadQuestionnaire() {
  step_ = dialogue::kOpenOptions.line();
  dialogue::OpenOptionsFile(files_, file_name_, &reading_);
  step_ = dialogue::kStartBatchFile.line();
  state_.option_count = dialogue::ReadCount(files_);
  std::int16_t count = state_.option_count;
  std::string options = count <= 0 ? "no options" : Counted(count, "option", "options");
  rows_.push_back({name_ + ": " + options + "\n", std::nullopt, ""});
  step_ = dialogue::kReadOptionNames.line();
  dialogue::ReadItemsInto(files_, state_.option_names, count, state_.option_index);
  for (int option = 1; option <= count; ++option) {
    const std::string& option_name =
        dialogue::TableSlot(state_.option_names, static_cast<std::int16_t>(option));
    rows_.push_back({"option " + std::to_string(option) + ": " +
                         console::GlyphsUtf8(Question(option_name)) + "\n",
                     std::nullopt, ""});
    step_ = dialogue::kReadCommandLines.line();
    state_.command_count = dialogue::ReadCount(files_);
    dialogue::ReadItemsInto(files_, state_.command_lines, state_.command_count,
                            state_.command_index);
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
  const std::vector<Item>& items = reading_.items();
  const std::size_t first = items.size() - static_cast<std::size_t>(count);
  for (std::size_t at = first; at < items.size(); ++at) {
    rows_.push_back(
        {"  ", at, ": " + console::GlyphsUtf8(textfile::StringValue(items[at].collected)) + "\n"});
  }
}

// The rest of the text, item by item as its author would have meant it, for a while.
void Checker::ReadPast() {
  reading_.ReadPast();
  std::uint64_t from = reading_.items().empty() ? 0 : reading_.items().back().end;
  try {
    for (int read = 0; read < kMostItemsPast; ++read) {
      textfile::ReadStringItem(files_, dialogue::kOptionsSlot);
      if (reading_.items().back().end - from > kLookPast) break;
    }
  } catch (const errortrap::Failure&) {
    // The end of the text, or a drive that cannot read on: the run never gets here.
  }
}

// Text behind the byte 26 that ended the text, which nothing reads.
bool Checker::TextBehindTheEnd() {
  if (!reading_.ended_by_byte_26() || !reading_.text_end()) return false;
  std::uint64_t from = reading_.text_end()->offset + 1;
  for (;;) {
    std::string_view kept = reading_.kept();
    for (std::uint64_t at = from; at < kept.size(); ++at) {
      if (IsText(kept[at])) return true;
    }
    from = std::max<std::uint64_t>(from, kept.size());
    if (from - reading_.text_end()->offset > kLookPast) return false;
    std::optional<textfile::Record> record = host_.ReadOn();
    if (!record) return false;
    reading_.Extend({reinterpret_cast<const char*>(record->data()), record->size()});
  }
}

}  // namespace

CheckReport CheckOptionsFile(std::string_view name, textfile::HostFile& host, bool colour) {
  return Checker(name, host).Run(colour);
}

RunReading::Lines RunReading::LinesAfter(ErrorCode code, errortrap::LineNumber step) const {
  if (reading_.items().empty() && !reading_.text_end()) return {};
  ReadingEnd end;
  bool from_the_file = code == errortrap::kInputPastEnd || code == errortrap::kOverflow ||
                       code == errortrap::kSubscriptOutOfRange;
  if (from_the_file && step.value >= dialogue::kStartBatchFile.line().value &&
      step.value <= dialogue::kReadCommandLines.line().value) {
    end.failure = code;
    end.step = step;
  }
  Findings findings = Diagnose(reading_, end, dialogue::kOptionsFileName);
  Lines lines;
  if (findings.failure) {
    lines.pointer = run::StandardErrorLine(findings.failure->place + ": " + findings.failure->what +
                                           " (run morvantic --check)");
  }
  if (findings.warnings > 0) {
    lines.warnings = run::StandardErrorLine(std::string(dialogue::kOptionsFileName) + ": " +
                                            Counted(findings.warnings, "warning", "warnings") +
                                            " in what this run read (run morvantic --check)");
  }
  return lines;
}

}  // namespace check
