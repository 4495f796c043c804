// The lock is an advisory lock on the current directory itself. A directory that may not be
// read (mode 0333), or a file system without locks, cannot be locked, and the run is refused:
// a second kind of lock for such directories would not exclude the first, since whether a
// directory may be read depends on the user.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

DirectoryLock LockCurrentDirectory(std::string& reason) {
  int fd = -1;
  do {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = std::strerror(errno);
    return DirectoryLock::kUnavailable;
  }
  int taken = -1;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken == 0) return DirectoryLock::kTaken;  // the descriptor stays open: it holds the lock
  int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) return DirectoryLock::kHeldByAnother;
  reason = std::strerror(err);
  return DirectoryLock::kUnavailable;
}

}  // namespace platform
