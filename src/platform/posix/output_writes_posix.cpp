// An output that nobody reads (a transcript pipe whose reader stopped, a terminal whose
// emulator hangs) fills and would block a write for ever. So a write is made only when a poll
// finds room, and to a pipe or terminal at most PIPE_BUF bytes at once, which a pipe that
// polls as writable takes without blocking. The poll's slice bounds how long an end request
// waits for the output. Once the end is requested no signal will interrupt a write that
// blocks, so from then on each write is made without blocking: a terminal may take fewer bytes
// than a poll promised.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <iterator>

#include "errortrap/end_request.h"
#include "platform/output_writes.h"

namespace platform {
namespace {

constexpr int kSliceMs = 50;
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

// The end request, or a signal that will make one once it is no longer blocked: the terminal
// guard writes with every signal blocked.
bool EndAsked() {
  if (errortrap::EndRequested()) return true;
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  return std::any_of(std::begin(kEndSignals), std::end(kEndSignals), [&pending](int signal_number) {
    return sigismember(&pending, signal_number) == 1;
  });
}

// A write that does not block, on a descriptor whose file description others may share: the
// flag is set for this one call only.
ssize_t WriteWithoutBlocking(int fd, const char* bytes, std::size_t length) {
  int flags = fcntl(fd, F_GETFL);
  bool set = flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  ssize_t n = write(fd, bytes, length);
  int err = errno;
  if (set) fcntl(fd, F_SETFL, flags);
  errno = err;
  return n;
}

std::size_t LargestWrite(int fd, std::size_t length) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return length;  // a file never blocks
  return std::min<std::size_t>(length, PIPE_BUF);
}

}  // namespace

bool WriteOutput(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    pollfd output{fd, POLLOUT, 0};
    int ready = poll(&output, 1, kSliceMs);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) {
      if (EndAsked()) return false;
      continue;
    }
    std::size_t chunk = LargestWrite(fd, length);
    ssize_t n = EndAsked() ? WriteWithoutBlocking(fd, bytes, chunk) : write(fd, bytes, chunk);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
    } else if (!(n < 0 && (errno == EINTR || errno == EAGAIN))) {
      return false;  // the reader is gone, the terminal hung up
    }
  }
  return true;
}

bool WriteText(int fd, std::string_view text) { return WriteOutput(fd, text.data(), text.size()); }

}  // namespace platform
