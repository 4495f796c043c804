// An output that nobody reads (a transcript pipe whose reader stopped, a terminal whose
// emulator hangs) fills and would block a write for ever. So a write is made only when a poll
// finds room, and the poll's slice bounds how long an end request waits for the output. No
// flag of a descriptor the program shares with its shell and pipeline is ever changed (a
// SIGKILL between setting and clearing one would leave it set for them):
// - a pipe takes a write of at most PIPE_BUF bytes whole once a poll finds room, so it is
//   written in such pieces;
// - a terminal is written through a file description of the program's own, opened on the
//   terminal's name without blocking, which takes what it has room for and never waits.
// A regular file never blocks.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

#include "errortrap/end_request.h"
#include "platform/output_writes.h"
#include "platform/posix/signal_handlers.h"

namespace platform {
namespace {

constexpr int kSliceMs = 50;

// The error number of the last write that failed; 0 when it was given up. Written in signal
// handlers too.
std::atomic<int> last_failure{0};

bool Failed(int err) {
  last_failure.store(err);
  return false;
}

// The end request, or a signal that will make one once it is no longer blocked: the terminal
// guard writes with every signal blocked.
bool EndAsked() {
  if (errortrap::EndRequested()) return true;
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  auto waits = [&pending](int signal_number) { return sigismember(&pending, signal_number) == 1; };
  return waits(SIGQUIT) ||
         std::any_of(std::begin(kEndRequestSignals), std::end(kEndRequestSignals), waits);
}

// A terminal's own file description, read in signal handlers: `own` and `device` are set
// before `fd` names the terminal they belong to.
struct OwnDescription {
  std::atomic<int> fd{-1};
  std::atomic<int> own{-1};
  std::atomic<dev_t> device{0};
};
OwnDescription own_descriptions[4];  // standard output and error, and a test's terminals

int OwnDescriptionOf(int fd, const struct stat& info) {
  if (!S_ISCHR(info.st_mode)) return -1;
  for (const OwnDescription& entry : own_descriptions) {
    // The number may have been closed and given to another file since: it must still be the
    // same terminal.
    if (entry.fd.load() == fd && entry.device.load() == info.st_rdev) return entry.own.load();
  }
  return -1;
}

struct Target {
  int fd;
  std::size_t largest;  // the most one write may ask to move
};

Target TargetOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {fd, PIPE_BUF};
  if (S_ISREG(info.st_mode)) return {fd, SIZE_MAX};
  int own = OwnDescriptionOf(fd, info);
  if (own >= 0) return {own, SIZE_MAX};
  return {fd, PIPE_BUF};
}

}  // namespace

WriteFailure LastWriteFailure() {
  int err = last_failure.load();
  if (err == 0) return {WriteFailure::Kind::kGivenUp, ""};
  if (err == EPIPE) return {WriteFailure::Kind::kReaderGone, ""};
  return {WriteFailure::Kind::kRefused, std::strerror(err)};
}

void PrepareOutput(int fd) {
  struct stat info {};
  if (isatty(fd) != 1 || fstat(fd, &info) != 0 || OwnDescriptionOf(fd, info) >= 0) return;
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return;  // written as a pipe is
  int own = -1;
  do {
    own = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (own < 0 && errno == EINTR);
  if (own < 0) return;
  struct stat own_info {};
  // The name may lead elsewhere (another mount of /dev/pts): only the same terminal will do.
  if (fstat(own, &own_info) != 0 || own_info.st_rdev != info.st_rdev) {
    close(own);
    return;
  }
  // A number used before for another terminal, since closed, gives its entry up.
  for (OwnDescription& entry : own_descriptions) {
    if (entry.fd.load() != fd) continue;
    entry.fd.store(-1);
    close(entry.own.exchange(-1));
  }
  for (OwnDescription& entry : own_descriptions) {
    if (entry.fd.load() != -1) continue;
    entry.own.store(own);
    entry.device.store(info.st_rdev);
    entry.fd.store(fd);
    return;
  }
  close(own);  // no room: written as a pipe is
}

bool WriteOutput(int fd, const char* bytes, std::size_t length) {
  const Target target = TargetOf(fd);
  while (length > 0) {
    pollfd output{target.fd, POLLOUT, 0};
    int ready = poll(&output, 1, kSliceMs);
    if (ready < 0 && errno != EINTR) return Failed(errno);
    if (ready <= 0) {
      if (EndAsked()) return Failed(0);
      continue;
    }
    ssize_t n = write(target.fd, bytes, std::min(length, target.largest));
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
    } else if (!(n < 0 && (errno == EINTR || errno == EAGAIN))) {
      return Failed(n < 0 ? errno
                          : EIO);  // the reader is gone, the terminal hung up, the disk full
    }
  }
  return true;
}

bool WriteText(int fd, std::string_view text) { return WriteOutput(fd, text.data(), text.size()); }

}  // namespace platform
