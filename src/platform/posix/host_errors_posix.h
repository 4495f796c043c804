#pragma once

#include <string>
#include <string_view>

#include "errortrap/error_code.h"
#include "textfile/host_file.h"

/// The POSIX host's error numbers and words: `errno` read into the program's numbers right
/// after the failing call, and `strerror` for the reason on standard error.
namespace platform {

/// The program's number for a POSIX call that failed with `err`: no such file 53; no space or
/// quota 61; a refusal by permission as `textfile::NumberFor` says; a bad name (a directory, a
/// component that is none, a loop of links, a name too long) 64; read-only file system 70;
/// device or medium missing 71; an I/O error and anything else 72.
errortrap::ErrorCode FromErrno(textfile::HostCall call, int err);

/// True for the failures a call does not count as failed: a look at a name that is not there,
/// a delete whose name is already gone or that the file is busy for, an interrupted close (the
/// descriptor is released all the same).
bool IsHarmless(textfile::HostCall call, int err);

/// Raises `FromErrno(call, err)` with the host's words for it: what the call on `name` (and
/// `to`, the new name of a rename) was, and the system's message for `err`.
[[noreturn]] void RaiseErrno(textfile::HostCall call, int err, std::string_view name = {},
                             std::string_view to = {});

/// Raises the refusal of a name that is not a regular file, saying what it is instead.
[[noreturn]] void RaiseNotRegular(textfile::HostCall call, textfile::Special what,
                                  std::string_view name);

/// The system's words for the refusals the file rules make: "File exists" for a name held by a
/// protected file, "Permission denied" for a protected file in the way.
std::string ErrnoReasonFor(textfile::Refusal refusal);

}  // namespace platform
