#include "platform/posix/terminal_keys.h"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/signal_handlers.h"

namespace platform {

using console::KeyEvent;

TerminalKeys::TerminalKeys(int fd, KeyDecoder decoder, TerminalGuard& guard, console::Clock& clock)
    : fd_(fd), decoder_(std::move(decoder)), guard_(&guard), clock_(&clock) {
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
    last_byte_ = clock_->Now();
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
    if (guard_->Away()) {
      // In the background the keys typed are the shell's, and a read would stop the program.
      // `fg` continues it with a signal, which wakes this wait; a shell that gives the
      // terminal only after that signal is seen at the next look.
      if (block) PollInput(-1, kForegroundLookMs);
      return {KeyEvent::Kind::kNone, {}};
    }
    if (std::optional<std::string> key = decoder_.Take()) return {KeyEvent::Kind::kKey, *key};
    if (ended_) {
      if (!decoder_.Holding()) return {KeyEvent::Kind::kEnded, {}};
      decoder_.Expire();
      continue;
    }
    int timeout_ms = block ? -1 : 0;
    if (decoder_.Holding()) {
      auto left =
          std::chrono::ceil<std::chrono::milliseconds>(last_byte_ + kEscapeWait - clock_->Now());
      if (left.count() <= 0) {
        // The wait is over; a byte already waiting came while this program was not looking
        // (busy, or not given the processor), with the bytes before it: it still counts.
        Read read = ReadByte(0);
        if (read == Read::kInterrupted) return {KeyEvent::Kind::kNone, {}};
        if (read == Read::kNothing && !ended_) decoder_.Expire();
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
        if (ended_) continue;
        if (block && decoder_.Holding()) {
          // The wait for the rest of a held key ran out: the clock is brought to its end (a
          // real one is there already), and the next pass gives the key up as it stands.
          clock_->SleepUntil(last_byte_ + kEscapeWait);
          continue;
        }
        return {KeyEvent::Kind::kNone, {}};
    }
  }
}

}  // namespace platform
