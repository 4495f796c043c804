#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/diagnosis.h"
#include "check/reading.h"
#include "errortrap/error_code.h"
#include "textfile/host_file.h"
#include "textfile/line_reader.h"

/// `morvantic --check`: an options file read as the questionnaire reads it, with the same
/// reader and the same reads in the same order, asking nothing and writing nothing. It lists
/// what the run will ask and write, and says where the file probably does not mean what it
/// says, in the form of a compiler's diagnostics.
namespace check {

/// What a check found: the questionnaire for standard output, the diagnostics and their count
/// for standard error, and the failure the run would end with, if any.
struct CheckReport {
  std::string listing;
  std::string diagnostics;  // with the closing count line
  std::optional<RunFailure> failure;
  /// The option names as a run reads them, in the order of the file, once all were read.
  std::optional<std::vector<std::string>> option_names;
  int errors = 0;
  int warnings = 0;
  /// The warnings of the part of the file a run reads, all its questions answered: what such
  /// a run counts on standard error.
  int warnings_read = 0;
  /// 0 when the run would read the whole questionnaire, 1 when it would end with a report;
  /// `strict`: 1 for any warning too.
  int ExitStatus(bool strict = false) const { return failure || (strict && warnings > 0) ? 1 : 0; }
};

/// Checks the file `name` (read through `host`) as the options file; `colour`: the diagnostics
/// in a terminal's colours.
CheckReport CheckOptionsFile(std::string_view name, textfile::HostFile& host, bool colour = false);

/// The line for standard error that points to what in the options file makes a run end with
/// `failure`, and to the check, which says more.
std::string PointerLine(const RunFailure& failure);

/// A run's reading of the options file, kept: its observer, attached to the run's options file,
/// is told of every read of it, and afterwards it gives the run's standard-error lines about
/// the file, from that reading alone.
class RunReading {
 public:
  /// What the run attaches to its options file.
  dialogue::OptionsObserver& observer() { return reading_; }

  struct Lines {
    /// The line that points to the item of the options file to blame, when the failure is the
    /// file's; else empty.
    std::string pointer;
    /// The line that counts the warnings in what the run read of the file; empty for none.
    std::string warnings;
  };
  /// Both lines after a run that ended with error `code` at step `step` (0 for none), from one
  /// diagnosis of what it read.
  Lines LinesAfter(errortrap::ErrorCode code, errortrap::LineNumber step) const;

 private:
  // No more than a search for mistakes reads again: a larger reading is diagnosed as the run
  // read it, and a file of endless zero bytes costs the run no memory.
  Reading reading_{kMostSearched + 1};
};

}  // namespace check
