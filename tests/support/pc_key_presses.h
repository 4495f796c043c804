#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc_keyboard.h"

namespace testing_support {

/// The PC's extended key of `code`, as it arrives: 0 and the code.
std::string Ext(int code);

/// A key pressed on the PC keyboard with the modifiers held, and what the PC gives for it, as
/// the PC's table of extended keys has it: each platform's tests make the press the way their
/// terminal or console reports it and check that their decoder gives the same PC key.
struct KeyPress {
  std::string name;  // "Ctrl-F1"
  /// A key of the platform's table; when none, the character key that types `character`.
  std::optional<platform::PcKey> key;
  char character = 0;
  platform::KeyModifiers modifiers;
  std::string pc;  // one character, or 0 and the extended code
};

/// The function keys, the cursor and editing keys, Tab, Backspace, Enter and Esc alone and
/// with Shift, Ctrl and Alt; Alt with every character key of the US layout, and Alt with
/// Shift with a few; Ctrl-2, a Ctrl letter and a plain letter.
std::vector<KeyPress> PcKeyPresses();

/// The PC's code for Alt with the character key that types `character` (US layout, shifted or
/// not), written out by the keyboard's rows.
std::optional<std::uint8_t> AltCodeOfCharacter(char character);

/// The xterm modifier parameter of these modifiers: 1, plus Shift 1, Alt 2, Ctrl 4.
int XtermModifierParameter(platform::KeyModifiers modifiers);

}  // namespace testing_support
