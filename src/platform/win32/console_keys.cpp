#include "platform/win32/console_keys.h"

#include <utility>

#include "platform/code_page.h"
#include "platform/win32/control_handler.h"

namespace platform {
namespace {

using console::KeyEvent;

// Keys that only change what other keys mean; the PC keyboard gives no code for them.
constexpr WORD kModifierKeys[] = {VK_SHIFT,    VK_CONTROL,  VK_MENU,  VK_CAPITAL, VK_NUMLOCK,
                                  VK_SCROLL,   VK_LWIN,     VK_RWIN,  VK_LSHIFT,  VK_RSHIFT,
                                  VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};

bool IsModifier(WORD key) {
  for (WORD modifier : kModifierKeys) {
    if (key == modifier) return true;
  }
  return false;
}

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

}  // namespace

std::optional<std::string> KeyOfRecord(const KEY_EVENT_RECORD& record) {
  if (record.bKeyDown == 0 || IsModifier(record.wVirtualKeyCode)) return std::nullopt;
  wchar_t character = record.uChar.UnicodeChar;
  // Alt with a letter or digit is an extended key on the PC; AltGr (Alt with Ctrl) types a
  // character.
  bool alt_only = (record.dwControlKeyState & kAlt) != 0 && (record.dwControlKeyState & kCtrl) == 0;
  if (character == 0 || alt_only) {
    if (record.wVirtualScanCode == 0 || record.wVirtualScanCode > 0xFF) return std::nullopt;
    return std::string{'\0', static_cast<char>(record.wVirtualScanCode)};
  }
  if (character < 32) return std::string(1, static_cast<char>(character));
  std::optional<std::uint8_t> code = CodeForCodePoint(static_cast<char32_t>(character));
  if (!code) return std::nullopt;
  return std::string(1, static_cast<char>(*code));
}

bool ConsoleKeys::TakeRecords() {
  DWORD waiting = 0;
  if (GetNumberOfConsoleInputEvents(input_, &waiting) == 0) return false;
  while (waiting > 0) {
    INPUT_RECORD records[16];
    DWORD got = 0;
    if (ReadConsoleInputW(input_, records, waiting < 16 ? waiting : 16, &got) == 0) return false;
    for (DWORD at = 0; at < got; ++at) {
      if (records[at].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      if (records[at].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& record = records[at].Event.KeyEvent;
      if (std::optional<std::string> key = KeyOfRecord(record)) {
        for (WORD times = record.wRepeatCount < 1 ? 1 : record.wRepeatCount; times > 0; --times) {
          keys_.push_back(*key);
        }
      }
    }
    waiting -= got;
  }
  return true;
}

KeyEvent ConsoleKeys::Next(bool block) {
  for (;;) {
    // A Ctrl-C the console reported as an event is the key it would have been.
    if (TakeControlC()) return {KeyEvent::Kind::kKey, std::string(1, '\x03')};
    if (!keys_.empty()) {
      KeyEvent event{KeyEvent::Kind::kKey, keys_.front()};
      keys_.pop_front();
      return event;
    }
    if (ended_) return {KeyEvent::Kind::kEnded, {}};
    if (!TakeRecords()) {
      ended_ = true;
      continue;
    }
    if (!keys_.empty()) continue;
    // A resized window is drawn anew before the wait goes on.
    if (!block || std::exchange(resized_, false)) return {KeyEvent::Kind::kNone, {}};
    switch (WaitForInput(input_, INFINITE)) {
      case Wait::kInput:
        continue;
      case Wait::kWoken:
        return {KeyEvent::Kind::kNone, {}};  // the caller looks at its flags first
      case Wait::kTimedOut:
      case Wait::kFailed:
        ended_ = true;  // the wait failed: the console is gone
        continue;
    }
  }
}

}  // namespace platform
