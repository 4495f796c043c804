#include "platform/posix/byte_keys.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/signal_handlers.h"

namespace platform {

using console::KeyEvent;

bool ByteKeys::ReadByte(bool block, unsigned char& byte) {
  if (ended_) return false;
  int ready = PollInput(fd_, block ? -1 : 0);
  if (ready <= 0) return false;  // none yet, or a signal interrupted the wait
  ssize_t got = read(fd_, &byte, 1);
  if (got == 1) return true;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  ended_ = true;
  return false;
}

KeyEvent ByteKeys::Next(bool block) {
  unsigned char first = 0;
  if (!ReadByte(block, first)) {
    return KeyEvent{ended_ ? KeyEvent::Kind::kEnded : KeyEvent::Kind::kNone, {}};
  }
  std::string key(1, static_cast<char>(first));
  if (first == 0) {
    // The scan code is part of the same key: wait for it even when polling.
    unsigned char scan = 0;
    while (!ReadByte(true, scan)) {
      if (ended_) return KeyEvent{KeyEvent::Kind::kEnded, {}};
    }
    key += static_cast<char>(scan);
  }
  return KeyEvent{KeyEvent::Kind::kKey, key};
}

}  // namespace platform
