/*
 * Builds a list of key presses, each paired with the bytes the PC gives for it, from two tables:
 * named keys with four codes each, and character keys by keyboard row, where the Alt code follows
 * from the position. Named keys go through Code, Alt with a character through AltCodeOfCharacter
 * and Ext. A few Ctrl and plain presses are written out at the end.
 */
#include "support/pc_key_presses.h"

#include <string_view>

namespace testing_support {
namespace {

using platform::KeyModifiers;
using platform::PcKey;

// A row of the PC's table: what the key gives alone and with Shift, Ctrl and Alt (a negative
// number is the character of that code, not an extended key).
const struct {
  const char* name;
  PcKey key;
  int alone, shift, ctrl, alt;
} kKeyRows[] = {
    {"F1", PcKey::kF1, 59, 84, 94, 104},         {"F2", PcKey::kF2, 60, 85, 95, 105},
    {"F3", PcKey::kF3, 61, 86, 96, 106},         {"F4", PcKey::kF4, 62, 87, 97, 107},
    {"F5", PcKey::kF5, 63, 88, 98, 108},         {"F6", PcKey::kF6, 64, 89, 99, 109},
    {"F7", PcKey::kF7, 65, 90, 100, 110},        {"F8", PcKey::kF8, 66, 91, 101, 111},
    {"F9", PcKey::kF9, 67, 92, 102, 112},        {"F10", PcKey::kF10, 68, 93, 103, 113},
    {"F11", PcKey::kF11, 133, 135, 137, 139},    {"F12", PcKey::kF12, 134, 136, 138, 140},
    {"Home", PcKey::kHome, 71, 71, 119, 151},    {"Up", PcKey::kUp, 72, 72, 141, 152},
    {"PgUp", PcKey::kPgUp, 73, 73, 132, 153},    {"Left", PcKey::kLeft, 75, 75, 115, 155},
    {"Right", PcKey::kRight, 77, 77, 116, 157},  {"End", PcKey::kEnd, 79, 79, 117, 159},
    {"Down", PcKey::kDown, 80, 80, 145, 160},    {"PgDn", PcKey::kPgDn, 81, 81, 118, 161},
    {"Ins", PcKey::kIns, 82, 82, 146, 162},      {"Del", PcKey::kDel, 83, 83, 147, 163},
    {"Tab", PcKey::kTab, -9, 15, 148, 165},      {"Backspace", PcKey::kBackspace, -8, -8, -127, 14},
    {"Enter", PcKey::kEnter, -13, -13, -10, 28}, {"Esc", PcKey::kEsc, -27, -27, -27, 1},
};

// The sign picks the form: Tab's -9 becomes the single character 9, while its Shift code 15
// becomes the two bytes 0 and 15.
std::string Code(int code) {
  return code < 0 ? std::string(1, static_cast<char>(-code)) : Ext(code);
}

// The US layout's character keys by row, unshifted and shifted, with the Alt code of the
// row's first key; the codes go up by one along a row.
const struct {
  // Both strings list the same keys in the same order, since a position found in either one is
  // added to `first`.
  std::string_view keys, shifted;
  int first;
} kCharacterRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 120},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

}  // namespace

// The braces make a string of exactly two characters, so the leading zero is kept; code 133 is
// stored as byte 0x85.
std::string Ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

// Searches each row unshifted, then shifted, and adds the position to the row's first code: 'e'
// and 'E' are both at 2 in the row from 16, giving 18. A character in no row, such as a space,
// gives none.
std::optional<std::uint8_t> AltCodeOfCharacter(char character) {
  for (const auto& row : kCharacterRows) {
    for (std::string_view keys : {row.keys, row.shifted}) {
      std::size_t at = keys.find(character);
      if (at != std::string_view::npos) {
        return static_cast<std::uint8_t>(row.first + static_cast<int>(at));
      }
    }
  }
  return std::nullopt;
}

// Each modifier adds its own bit, so no two combinations share a sum: Alt with Ctrl gives 1 + 2 +
// 4 = 7.
int XtermModifierParameter(KeyModifiers modifiers) {
  return 1 + (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0);
}

std::vector<KeyPress> PcKeyPresses() {
  std::vector<KeyPress> presses;
  for (const auto& row : kKeyRows) {
    std::string name = row.name;
    presses.push_back({name, row.key, 0, {}, Code(row.alone)});
    presses.push_back({"Shift-" + name, row.key, 0, {.shift = true}, Code(row.shift)});
    presses.push_back({"Ctrl-" + name, row.key, 0, {.ctrl = true}, Code(row.ctrl)});
    presses.push_back({"Alt-" + name, row.key, 0, {.alt = true}, Code(row.alt)});
  }
  for (const auto& row : kCharacterRows) {
    for (char character : row.keys) {
      // The character comes from the table being searched, so the lookup has a value to
      // dereference.
      presses.push_back({std::string("Alt-") + character,
                         std::nullopt,
                         character,
                         {.alt = true},
                         Ext(*AltCodeOfCharacter(character))});
    }
  }
  for (char shifted : {'A', '!', '+'}) {
    presses.push_back({std::string("Alt-Shift-") + shifted,
                       std::nullopt,
                       shifted,
                       {.shift = true, .alt = true},
                       Ext(*AltCodeOfCharacter(shifted))});
  }
  presses.push_back({"Ctrl-2", std::nullopt, '2', {.ctrl = true}, Ext(3)});
  // The character is the unshifted 'a', as Shift is not held; the PC gives the single character 1,
  // not an extended key.
  presses.push_back({"Ctrl-A", std::nullopt, 'a', {.ctrl = true}, "\x01"});
  presses.push_back({"a", std::nullopt, 'a', {}, "a"});
  return presses;
}

}  // namespace testing_support
