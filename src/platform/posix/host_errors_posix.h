#pragma once

#include <string>

#include "textfile/host_file.h"

/// The POSIX host's error numbers and words: `errno` read into the class of its fault right
/// after the failing call, with `strerror` as the host's words for it.
namespace platform {

/// The fault of a POSIX call that failed with `err`: no such file; no space or quota, or past
/// the file-size limit; a refusal by permission; a name taken; a bad name (a directory, a
/// component that is none, a loop of links, a name too long); a read-only file system; a
/// device or medium missing; an I/O error; anything else of no class. The words are the
/// system's message for `err`.
textfile::HostFault FaultOf(int err);

/// The fault of a name that is not a regular file, saying what it is instead.
textfile::HostFault NotRegular(textfile::Special what);

/// True for the failures a call does not count as failed: a look at a name that is not there,
/// a delete whose name is already gone or that the file is busy for, an interrupted close (the
/// descriptor is released all the same).
bool IsHarmless(textfile::HostCall call, int err);

/// The system's words for a file protected against writing: "Permission denied".
std::string ProtectedWordsOfErrno();

}  // namespace platform
