#pragma once

namespace platform {

/// One run per directory. The lock is an advisory lock on the current directory itself, so
/// no lock file is left behind: the kernel drops it when the process ends, however it ends.
enum class DirectoryLock { kTaken, kHeldByAnother, kUnavailable };

/// Takes the lock on the current directory without waiting and holds it for the rest of the
/// process. A directory that cannot be locked at all (one that may not be read, a file system
/// without locks) answers kUnavailable, and the run goes on without the lock.
DirectoryLock LockCurrentDirectory();

}  // namespace platform
