#include "platform/posix/byte_keys.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/signal_handlers.h"

namespace platform {

bool ByteKeys::ReadByte(bool block, unsigned char& byte) {
  if (ended_) return false;
  int ready = PollInput(fd_, block ? -1 : 0);
  if (ready < 0 && errno != EINTR) ended_ = true;  // a wait that fails would fail for ever
  if (ready <= 0) return false;                    // none yet, or a signal interrupted the wait
  ssize_t got = read(fd_, &byte, 1);
  if (got == 1) return true;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  ended_ = true;
  return false;
}

}  // namespace platform
