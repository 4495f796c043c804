#include "platform/win32/console_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

KEY_EVENT_RECORD Record(WORD virtual_key, WORD scan, wchar_t character, DWORD state = 0,
                        BOOL down = TRUE) {
  KEY_EVENT_RECORD record{};
  record.bKeyDown = down;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = virtual_key;
  record.wVirtualScanCode = scan;
  record.uChar.UnicodeChar = character;
  record.dwControlKeyState = state;
  return record;
}

TEST(ConsoleKeyRecords, GiveThePcKeyOrNone) {
  const std::string kUp{'\0', 72};
  const struct {
    KEY_EVENT_RECORD record;
    std::optional<std::string> key;
    const char* what;
  } kCases[] = {
      {Record('Y', 0x15, L'y'), "y", "a letter as typed"},
      {Record('Y', 0x15, L'Y', SHIFT_PRESSED), "Y", "with its case"},
      {Record(VK_RETURN, 0x1c, L'\r'), "\r", "Enter"},
      {Record('C', 0x2e, L'\x03', LEFT_CTRL_PRESSED), "\x03", "Ctrl-C is a key"},
      {Record(VK_ESCAPE, 0x01, L'\x1b'), "\x1b", "Esc"},
      {Record(VK_UP, 0x48, 0), kUp, "an arrow: 0 and the scan code"},
      {Record(VK_F1, 0x3b, 0), std::string{'\0', 59}, "F1"},
      {Record('X', 0x2d, L'x', LEFT_ALT_PRESSED), std::string{'\0', 0x2d}, "Alt-X is extended"},
      {Record('Q', 0x10, L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), "@", "AltGr types"},
      {Record(0, 0, L'\u00e9'), "\x82", "e acute is code 130"},
      {Record(0, 0, L'\u2665'), "\x03", "the heart picture is code 3"},
      {Record(0, 0, L'\u20ac'), std::nullopt, "the euro is not in the code page"},
      {Record('Y', 0x15, L'y', 0, FALSE), std::nullopt, "a key let go"},
      {Record(VK_SHIFT, 0x2a, 0, SHIFT_PRESSED), std::nullopt, "Shift alone"},
      {Record(VK_CONTROL, 0x1d, 0, LEFT_CTRL_PRESSED), std::nullopt, "Ctrl alone"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::KeyOfRecord(c.record), c.key) << c.what;
  }
}

}  // namespace
