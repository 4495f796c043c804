#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/diagnosis.h"

namespace check {

/// Diagnostics in the form that editors and build logs read: "FILE:LINE:COLUMN: warning:
/// message", then the source line (as its code page 437 glyphs, tabs as blanks up to the next
/// stop of 8) and a line of marks under it (`^` at the place, `~` under the rest of the item),
/// each note after what it belongs to. `source` holds the file's bytes from its start, as far
/// as they were kept; a line beyond them is not shown. With `colour`, the colours of a terminal
/// compiler: the place bold, errors red, warnings magenta, the marks green.
std::string DiagnosticText(const std::vector<Diagnostic>& diagnostics, std::string_view name,
                           std::string_view source, bool colour);

/// "2 errors and 3 warnings" and a line end; nothing when there are neither.
std::string ClosingLine(int errors, int warnings);

}  // namespace check
