#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errortrap/error_code.h"
#include "textfile/host_file.h"

/// `morvantic --check`: an options file read as the questionnaire reads it, with the same
/// reader and the same reads in the same order, asking nothing and writing nothing. It lists
/// what the run will ask and write, and says where the file probably does not mean what it
/// says, in the FILE:LINE:COLUMN form that editors and build logs understand.
namespace check {

/// The failure a run would end with, and the place it points to.
struct RunFailure {
  errortrap::ErrorCode code;
  errortrap::LineNumber step;
  std::string place;  // FILE:LINE:COLUMN, or FILE alone when no item is to blame
  std::string what;   // what is wrong, without the consequence
};

/// What a check found: the questionnaire for standard output, the diagnostics for standard
/// error, and the failure the run would end with, if any.
struct CheckReport {
  std::string listing;
  std::string diagnostics;
  std::optional<RunFailure> failure;
  /// 0 when the run would read the whole questionnaire, 1 when it would end with a report.
  int ExitStatus() const { return failure ? 1 : 0; }
};

/// Checks the file `name` (read through `host`) as the options file.
CheckReport CheckOptionsFile(std::string_view name, textfile::HostFile& host);

/// After a run that ended with error `code` at step `step`: the one line for standard error
/// that points to the item of the options file to blame, when the failure is the file's; else
/// empty.
std::string PointToOptionsFile(textfile::HostFile& host, errortrap::ErrorCode code,
                               errortrap::LineNumber step);

}  // namespace check
