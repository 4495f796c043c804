#pragma once

#include <string>

namespace platform {

/// One run per directory. The lock is a named mutex, so no lock file is left behind: the
/// system drops it when the process ends, however it ends. Its name is the directory's
/// identity, its volume's serial number and its file ID, so every spelling of the directory
/// (another drive letter, `subst`, a link, a UNC path, another case) gives the same lock.
enum class DirectoryLock { kTaken, kHeldByAnother, kUnavailable };

/// Takes the lock on the current directory without waiting and holds it for the rest of the
/// process: in the namespace every session of the machine shares where the system allows it,
/// else in the session's own. A lock that exists but may not be opened (another user's run,
/// an elevated one) is another run's. A directory whose identity cannot be had, or a mutex the
/// system refuses, answers kUnavailable with the system's reason in `reason`: no run goes on
/// without the lock.
DirectoryLock LockCurrentDirectory(std::string& reason);

/// The lock's name for the current directory without its namespace; empty, with the system's
/// error left for `GetLastError`, when the directory's identity cannot be had.
std::wstring DirectoryLockName();

}  // namespace platform
