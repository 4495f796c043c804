#include "platform/posix/terminal_keys.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/signal_handlers.h"

namespace platform {

using console::KeyEvent;

TerminalKeys::TerminalKeys(int fd, KeyDecoder decoder, TerminalGuard& guard)
    : fd_(fd), decoder_(std::move(decoder)), guard_(&guard) {
  guard_->TakeInput(fd_);
}

TerminalKeys::Read TerminalKeys::ReadByte(int timeout_ms) {
  int ready = PollInput(fd_, timeout_ms);
  if (ready == 0) return Read::kNothing;
  if (ready < 0) {
    if (errno == EINTR) return Read::kInterrupted;
    ended_ = true;
    return Read::kNothing;
  }
  char byte = 0;
  ssize_t got = read(fd_, &byte, 1);
  if (got == 1) {
    decoder_.Feed(byte);
    last_byte_ = std::chrono::steady_clock::now();
    return Read::kByte;
  }
  if (got < 0 && errno == EINTR) return Read::kInterrupted;
  if (got < 0 && errno == EAGAIN) return Read::kNothing;
  ended_ = true;  // the terminal hung up
  return Read::kNothing;
}

KeyEvent TerminalKeys::Next(bool block) {
  for (;;) {
    guard_->ServiceSignals();
    if (std::optional<std::string> key = decoder_.Take()) return {KeyEvent::Kind::kKey, *key};
    if (ended_) {
      if (!decoder_.Holding()) return {KeyEvent::Kind::kEnded, {}};
      decoder_.Expire();
      continue;
    }
    int timeout_ms = block ? -1 : 0;
    if (decoder_.Holding()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(last_byte_ + kEscapeWait -
                                                               std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        decoder_.Expire();
        continue;
      }
      if (block) timeout_ms = static_cast<int>(left.count());
    }
    switch (ReadByte(timeout_ms)) {
      case Read::kByte:
        continue;
      case Read::kInterrupted:
        return {KeyEvent::Kind::kNone, {}};  // a signal: the caller looks at its flags first
      case Read::kNothing:
        // A blocking wait goes on while the rest of a held key may still come.
        if (ended_ || (block && decoder_.Holding())) continue;
        return {KeyEvent::Kind::kNone, {}};
    }
  }
}

}  // namespace platform
