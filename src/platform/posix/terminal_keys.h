#pragma once

#include <chrono>

#include "console/keys.h"
#include "console/tone.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_guard.h"

namespace platform {

/// Keys typed on the terminal, decoded into PC keys. Bytes are read one at a time, only as far
/// as the next key needs, so keys typed ahead stay queued in the terminal (and reach the shell
/// if the program ends first). Ctrl-C, Ctrl-\ and Ctrl-Z arrive as signals, not as bytes.
class TerminalKeys : public console::KeySource {
 public:
  /// An Esc with nothing behind it for this long is the Esc key itself.
  static constexpr std::chrono::milliseconds kEscapeWait{50};
  /// How often a program continued in the background looks whether it has the terminal again.
  static constexpr int kForegroundLookMs = 100;

  /// Takes the terminal's line modes through `guard`; the Esc wait is measured on `clock`.
  TerminalKeys(int fd, KeyDecoder decoder, TerminalGuard& guard, console::Clock& clock);

  console::KeyEvent Next(bool block) override;

 private:
  enum class Read { kByte, kNothing, kInterrupted };
  /// Reads one byte into the decoder, waiting up to `timeout_ms` (-1: without limit).
  Read ReadByte(int timeout_ms);

  int fd_;
  KeyDecoder decoder_;
  TerminalGuard* guard_;
  console::Clock* clock_;
  bool ended_ = false;
  console::Clock::TimePoint last_byte_{};
};

}  // namespace platform
