#pragma once

#include <string>

namespace platform {

/// One run per directory. The lock is an advisory lock on the current directory itself, so
/// no lock file is left behind: the kernel drops it when the process ends, however it ends.
enum class DirectoryLock { kTaken, kHeldByAnother, kUnavailable };

/// Takes the lock on the current directory without waiting and holds it for the rest of the
/// process. A directory that cannot be locked at all (one that may not be read, a file system
/// without locks) answers kUnavailable with the system's reason in `reason`: no run goes on
/// without the lock. (A second kind of lock for such directories would not exclude the first:
/// whether a directory may be read depends on the user.)
DirectoryLock LockCurrentDirectory(std::string& reason);

}  // namespace platform
