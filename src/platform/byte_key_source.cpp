#include "platform/byte_key_source.h"

#include <string>

namespace platform {

using console::KeyEvent;

KeyEvent ByteKeySource::Next(bool block) {
  if (!zero_pending_) {
    unsigned char first = 0;
    if (!ReadByte(block, first)) {
      return KeyEvent{ended_ ? KeyEvent::Kind::kEnded : KeyEvent::Kind::kNone, {}};
    }
    if (first != 0) return KeyEvent{KeyEvent::Kind::kKey, std::string(1, static_cast<char>(first))};
    zero_pending_ = true;
  }
  // The scan code is part of the same key: it is waited for even when polling.
  unsigned char scan = 0;
  if (!ReadByte(true, scan)) {
    return KeyEvent{ended_ ? KeyEvent::Kind::kEnded : KeyEvent::Kind::kNone, {}};
  }
  zero_pending_ = false;
  return KeyEvent{KeyEvent::Kind::kKey, std::string{'\0', static_cast<char>(scan)}};
}

}  // namespace platform
