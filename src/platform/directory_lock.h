#pragma once

#include <string>

/// One run per directory, with a lock the system drops when the process ends, however it ends,
/// so no lock file is left behind (its twins: posix/directory_lock.cpp, an advisory lock on the
/// directory itself; win32/directory_lock.cpp, a named mutex after the directory's identity).
namespace platform {

enum class DirectoryLock { kTaken, kHeldByAnother, kUnavailable };

/// Takes the lock on the current directory without waiting and holds it for the rest of the
/// process. A directory that cannot be locked at all answers kUnavailable with the system's
/// reason in `reason`: no run goes on without the lock.
DirectoryLock LockCurrentDirectory(std::string& reason);

}  // namespace platform
