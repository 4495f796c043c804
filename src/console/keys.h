#pragma once

#include <string>

namespace console {

/// What a key source delivers.
struct KeyEvent {
  enum class Kind {
    kKey,    // `key` holds one character, or 0 and a scan code
    kNone,   // no key waits (or a wait was interrupted by a signal)
    kBreak,  // the break key was pressed
    kEnded,  // no key will ever come: input used up, the terminal hung up
  };
  Kind kind = Kind::kNone;
  std::string key;
};

/// Where keys come from: the terminal, or bytes on a pipe. Keys typed ahead are kept in order
/// and never discarded.
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// The next key. With `block` false it returns at once; with `block` true it waits, without
  /// spinning, until a key, the break key, the end of input or a signal.
  virtual KeyEvent Next(bool block) = 0;
};

/// Keys for a run that reads none, its every question answered ahead: the end of input.
class NoKeys : public KeySource {
 public:
  KeyEvent Next(bool) override { return {KeyEvent::Kind::kEnded, {}}; }
};

}  // namespace console
