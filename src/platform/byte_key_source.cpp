#include "platform/byte_key_source.h"

#include <string>

namespace platform {

using console::KeyEvent;

KeyEvent ByteKeySource::Next(bool block) {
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
