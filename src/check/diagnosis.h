#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/reading.h"
#include "errortrap/error_code.h"

namespace check {

enum class Severity { kError, kWarning };

/// A second place that matters to a diagnostic.
struct Note {
  std::optional<Spot> at;
  std::uint64_t span_end = 0;
  std::string message;
  std::optional<std::string> fix_it;  // as `Diagnostic::fix_it`
};

/// One thing said of a place in the file, with the notes that belong to it.
struct Diagnostic {
  Severity severity = Severity::kWarning;
  std::optional<Spot> at;      // none: the file as a whole
  std::uint64_t span_end = 0;  // the marks under the source line reach up to here
  std::string message;
  std::vector<Note> notes;
  /// The line at `at` as it reads once mended, where the mending is an edit of that line.
  std::optional<std::string> fix_it;
};

/// The failure a run would end with, and the place it points to.
struct RunFailure {
  errortrap::ErrorCode code;
  errortrap::LineNumber step;
  std::string place;  // FILE:LINE:COLUMN, or FILE alone when no item is to blame
  std::string what;   // what is wrong, without the consequence
};

/// How a reading of the options file ended.
struct ReadingEnd {
  std::optional<errortrap::ErrorCode> failure;
  errortrap::LineNumber step;    // the step of the failure
  std::string host_reason;       // what the host said of the failure, if anything
  bool looked_past = false;      // the check read on past the questionnaire
  bool text_behind_end = false;  // text behind the byte 26 that ended the text
};

/// What a reading shows: the diagnostics in the order of the file, and the failure a run
/// meets.
struct Findings {
  std::vector<Diagnostic> diagnostics;
  std::optional<RunFailure> failure;
  int errors = 0;
  int warnings = 0;
};

/// Everything `reading` shows of the file, named `shown_name`, that probably does not say what
/// its author meant; one mistake that moves the items after it into other roles is named
/// once, as the cause of what follows from it.
Findings Diagnose(const Reading& reading, const ReadingEnd& end, std::string_view shown_name);

/// `text` for a message: in quotes, each byte as its code page 437 glyph in UTF-8.
std::string Quoted(std::string_view text);

/// The question a run asks of the option named `name`, in the bytes it prints.
std::string Question(std::string_view name);

/// "FILE:LINE:COLUMN" for a place in the file named `name`, "FILE" for the file as a whole.
std::string PlaceName(std::string_view name, const std::optional<Spot>& at);

/// "1 warning", "3 warnings": `count` and the word that fits it.
std::string Counted(int count, std::string_view one, std::string_view many);

}  // namespace check
