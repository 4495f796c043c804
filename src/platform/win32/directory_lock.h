#pragma once

#include <string>

namespace platform {

/// One run per directory. The lock is a named mutex whose name is the current directory's
/// full path, so no lock file is left behind: the system drops it when the process ends,
/// however it ends.
enum class DirectoryLock { kTaken, kHeldByAnother, kUnavailable };

/// Takes the lock on the current directory without waiting and holds it for the rest of the
/// process. A directory whose path cannot be had, or a mutex the system refuses, answers
/// kUnavailable with the system's reason in `reason`: no run goes on without the lock.
DirectoryLock LockCurrentDirectory(std::string& reason);

}  // namespace platform
