#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/messages.h"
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

/// Beyond this many bytes read, no mistakes are sought: the largest file a run takes holds some
/// 340 KiB.
inline constexpr std::size_t kMostSearched = std::size_t{512} << 10;

/// A reading of an options file's bytes as the check reads the file, and how it ended.
struct Analysis {
  std::unique_ptr<Reading> reading;
  ReadingEnd end;
};
/// The check's reading of other bytes than those of its file.
using Reread = std::function<Analysis(std::string_view bytes)>;

/// Everything `reading` shows of the file, named `shown_name`, that probably does not say what
/// its author meant. With `reread`, each mistake that moves items into other roles is named
/// once, as the cause, by the edit that mends it, with what follows from it folded into it;
/// the edited files are read with `reread`.
Findings Diagnose(const Reading& reading, const ReadingEnd& end, std::string_view shown_name,
                  const Reread& reread = {});

}  // namespace check
