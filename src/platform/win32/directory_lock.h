#pragma once

#include <string>

#include "platform/directory_lock.h"

/// The Windows lock of one run per directory is a named mutex. Its name is the directory's
/// identity, its volume's serial number and its file ID, so every spelling of the directory
/// (another drive letter, `subst`, a link, a UNC path, another case) gives the same lock. It
/// lives in the namespace every session of the machine shares where the system allows it, else
/// in the session's own; a lock that exists but may not be opened (another user's run, an
/// elevated one) is another run's. A directory whose identity cannot be had, or a mutex the
/// system refuses, cannot be locked.
namespace platform {

/// The lock's name for the current directory without its namespace; empty, with the system's
/// error left for `GetLastError`, when the directory's identity cannot be had.
std::wstring DirectoryLockName();

}  // namespace platform
