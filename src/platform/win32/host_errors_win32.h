#pragma once

#include <windows.h>

#include <string>

#include "textfile/host_file.h"

/// The Windows host's error numbers and words: `GetLastError` read into the class of its fault
/// right after the failing call, with the system's own message as the host's words for it.
namespace platform {

/// The fault of a Windows call that failed with `error`: no such file or path; disk full or
/// over quota; a write-protected disk; a refusal by permission, or a file another process
/// holds; a name taken; drive not ready; a bad name; anything else of no class. The words are
/// `WindowsErrorText(error)`.
textfile::HostFault FaultOfWindowsError(DWORD error);

/// The system's own words for `error` (`FormatMessageW`), as UTF-8 on one line without the
/// closing full stop.
std::string WindowsErrorText(DWORD error);

/// The fault of a name that is no file on a disk: a directory, which the system refuses to
/// open as a file (ERROR_ACCESS_DENIED); a pipe or device (ERROR_NOT_SUPPORTED).
textfile::HostFault NotAFileOnDisk(textfile::Special what);

}  // namespace platform
