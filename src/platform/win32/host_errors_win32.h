#pragma once

#include <windows.h>

#include <string>

#include "errortrap/error_code.h"
#include "textfile/host_file.h"

/// The Windows host's error numbers and words: `GetLastError` read into the program's numbers
/// right after the failing call, and the system's own message for the reason on standard error.
namespace platform {

/// The program's number for a Windows call that failed with `error`: no such file 53; disk full
/// or over quota 61; a write-protected disk 70; a refusal by permission (or a file another
/// process holds) as `textfile::NumberFor` says; drive not ready 71; a bad name 64; anything
/// else 72. A create that loses the name to another process is 58; one refused otherwise, but
/// for a drive fault, a refusal or a bad name, is 67.
errortrap::ErrorCode FromWindowsError(textfile::HostCall call, DWORD error);

/// The system's own words for `error` (`FormatMessageW`), as UTF-8 on one line without the
/// closing full stop.
std::string WindowsErrorText(DWORD error);

/// The system's error for a refusal the file rules make: a name held by a protected file is
/// ERROR_FILE_EXISTS, a protected file in the way ERROR_ACCESS_DENIED.
DWORD WindowsErrorFor(textfile::Refusal refusal);

/// The system's error for a name that is no file on a disk: a directory, which the system
/// refuses to open as a file, is ERROR_ACCESS_DENIED; a pipe or device ERROR_NOT_SUPPORTED.
DWORD WindowsErrorFor(textfile::Special what);

}  // namespace platform
