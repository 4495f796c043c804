#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The keys of the PC keyboard that give an extended key with some modifier: the function
/// keys, the cursor and editing block, and Tab, Backspace, Enter and Esc. A terminal or a
/// console names the key; the PC's table says what it gives.
enum class PcKey : std::uint8_t {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kTab,
  kBackspace,
  kEnter,
  kEsc,
};

/// The modifiers held with a key. Where several are held, the PC reads Alt first, then Ctrl,
/// then Shift.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

/// The key the PC gives for `key` with `modifiers`, as `PollKey` returns it: 0 and the
/// extended code, or the one character (Tab 9, Enter 13, Ctrl-Enter 10, Backspace 8,
/// Ctrl-Backspace 127, Esc 27).
std::string PcKeyFor(PcKey key, KeyModifiers modifiers);

/// The extended key of the character key that types `character` (a letter in either case, a
/// digit or a punctuation mark of the US layout, shifted or not) with `modifiers`: with Alt
/// the key's code, with Ctrl the 2 key gives 3 (Ctrl-@). None where the modifiers leave a
/// character (the caller has it) or the PC gives no code.
std::optional<std::string> ExtendedCharacterKey(char character, KeyModifiers modifiers);

}  // namespace platform
