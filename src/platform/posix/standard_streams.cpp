#include "platform/posix/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void OpenClosedStandardStreams(bool output_must_arrive) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, the ones below it being open already.
    const int mode = fd == STDOUT_FILENO && output_must_arrive ? O_RDONLY : O_RDWR;
    int opened = -1;
    do {
      opened = ::open("/dev/null", mode);
    } while (opened < 0 && errno == EINTR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace platform
