#include "platform/win32/console_keys.h"

#include <utility>

#include "console/code_page.h"
#include "platform/pc_keyboard.h"
#include "platform/win32/control_handler.h"

namespace platform {
namespace {

using console::KeyEvent;

// Keys that only change what other keys mean; the PC keyboard gives no code for them. The
// break key (VK_CANCEL) comes as a control event.
constexpr WORD kModifierKeys[] = {VK_SHIFT,    VK_CONTROL,  VK_MENU,  VK_CAPITAL, VK_NUMLOCK,
                                  VK_SCROLL,   VK_LWIN,     VK_RWIN,  VK_LSHIFT,  VK_RSHIFT,
                                  VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU,   VK_CANCEL};

bool IsModifier(WORD key) {
  for (WORD modifier : kModifierKeys) {
    if (key == modifier) return true;
  }
  return false;
}

// The keys of the PC's table by their virtual keys.
constexpr struct {
  WORD virtual_key;
  PcKey key;
} kVirtualKeys[] = {
    {VK_F1, PcKey::kF1},        {VK_F2, PcKey::kF2},       {VK_F3, PcKey::kF3},
    {VK_F4, PcKey::kF4},        {VK_F5, PcKey::kF5},       {VK_F6, PcKey::kF6},
    {VK_F7, PcKey::kF7},        {VK_F8, PcKey::kF8},       {VK_F9, PcKey::kF9},
    {VK_F10, PcKey::kF10},      {VK_F11, PcKey::kF11},     {VK_F12, PcKey::kF12},
    {VK_HOME, PcKey::kHome},    {VK_UP, PcKey::kUp},       {VK_PRIOR, PcKey::kPgUp},
    {VK_LEFT, PcKey::kLeft},    {VK_RIGHT, PcKey::kRight}, {VK_END, PcKey::kEnd},
    {VK_DOWN, PcKey::kDown},    {VK_NEXT, PcKey::kPgDn},   {VK_INSERT, PcKey::kIns},
    {VK_DELETE, PcKey::kDel},   {VK_TAB, PcKey::kTab},     {VK_BACK, PcKey::kBackspace},
    {VK_RETURN, PcKey::kEnter}, {VK_ESCAPE, PcKey::kEsc},
};

std::optional<PcKey> TableKey(WORD virtual_key) {
  for (const auto& entry : kVirtualKeys) {
    if (entry.virtual_key == virtual_key) return entry.key;
  }
  return std::nullopt;
}

// The numeric keypad's keys: its digits and point (NumLock on), the cursor and editing keys
// it has in their place (NumLock off: the grey keys beside it come marked as enhanced), and
// its operators. With Alt they compose a character code, which the console delivers when Alt
// is let go.
bool IsKeypadKey(const KEY_EVENT_RECORD& record) {
  WORD key = record.wVirtualKeyCode;
  if ((key >= VK_NUMPAD0 && key <= VK_DIVIDE) || key == VK_CLEAR) return true;
  bool enhanced = (record.dwControlKeyState & ENHANCED_KEY) != 0;
  return !enhanced && (key == VK_INSERT || key == VK_DELETE || key == VK_HOME || key == VK_END ||
                       key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                       key == VK_LEFT || key == VK_RIGHT);
}

// The character a key types without modifiers, for Alt or Ctrl with a key whose record holds
// none, or a control character in its place.
char UnmodifiedCharacter(const KEY_EVENT_RECORD& record, wchar_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  WORD key = record.wVirtualKeyCode;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return static_cast<char>(key);
  UINT mapped = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFF;
  return mapped >= 0x20 && mapped < 0x7F ? static_cast<char>(mapped) : '\0';
}

KeyModifiers ModifiersOf(DWORD state) {
  return {(state & SHIFT_PRESSED) != 0, (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
          (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0};
}

std::optional<std::string> CodePageKey(wchar_t character) {
  if (character < 32) return std::string(1, static_cast<char>(character));
  std::optional<std::uint8_t> code = console::CodeForCodePoint(static_cast<char32_t>(character));
  if (!code) return std::nullopt;
  return std::string(1, static_cast<char>(*code));
}

// The key of a key pressed, with the keypad's Alt already set aside.
std::optional<std::string> KeyOfPress(const KEY_EVENT_RECORD& record) {
  wchar_t character = record.uChar.UnicodeChar;
  KeyModifiers modifiers = ModifiersOf(record.dwControlKeyState);
  if (std::optional<PcKey> key = TableKey(record.wVirtualKeyCode)) {
    return PcKeyFor(*key, modifiers);
  }
  // Ctrl and Alt together type a character where the layout has one there (AltGr).
  bool alt_graph = modifiers.alt && modifiers.ctrl && character >= 0x20;
  if ((modifiers.alt && !alt_graph) || (modifiers.ctrl && character == 0)) {
    return ExtendedCharacterKey(UnmodifiedCharacter(record, character), modifiers);
  }
  if (character == 0) return std::nullopt;  // a key of no PC code
  return CodePageKey(character);
}

// A key held down comes as one record with a repeat count.
void Repeat(std::deque<std::string>& keys, const std::string& key, WORD repeat_count) {
  for (WORD times = repeat_count < 1 ? 1 : repeat_count; times > 0; --times) keys.push_back(key);
}

}  // namespace

void KeyRecordDecoder::GiveComposing() {
  keys_.insert(keys_.end(), composing_.begin(), composing_.end());
  composing_.clear();
}

void KeyRecordDecoder::Feed(const KEY_EVENT_RECORD& record) {
  WORD virtual_key = record.wVirtualKeyCode;
  if (record.bKeyDown == 0) {
    if (virtual_key != VK_MENU) return;
    wchar_t composed = record.uChar.UnicodeChar;
    if (composed != 0) {
      composing_.clear();
      if (std::optional<std::string> key = CodePageKey(composed)) keys_.push_back(*key);
    }
    GiveComposing();
    return;
  }
  if (IsModifier(virtual_key)) return;
  KeyModifiers modifiers = ModifiersOf(record.dwControlKeyState);
  if (modifiers.alt && !modifiers.ctrl && IsKeypadKey(record)) {
    if (std::optional<PcKey> key = TableKey(virtual_key)) {
      Repeat(composing_, PcKeyFor(*key, modifiers), record.wRepeatCount);
    }
    return;
  }
  GiveComposing();
  if (std::optional<std::string> key = KeyOfPress(record)) {
    Repeat(keys_, *key, record.wRepeatCount);
  }
}

std::optional<std::string> KeyRecordDecoder::Take() {
  if (keys_.empty()) return std::nullopt;
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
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
      if (records[at].EventType == KEY_EVENT) decoder_.Feed(records[at].Event.KeyEvent);
    }
    waiting -= got;
  }
  while (std::optional<std::string> key = decoder_.Take()) keys_.push_back(*key);
  return true;
}

KeyEvent ConsoleKeys::Next(bool block) {
  for (;;) {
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
    // A Ctrl-C event the handler could not put into the console's input comes behind what
    // the input held.
    while (TakeControlC()) keys_.emplace_back(1, '\x03');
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
