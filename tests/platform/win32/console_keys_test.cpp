#include "platform/win32/console_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/control_handler.h"
#include "support/pc_key_presses.h"

namespace {

using platform::PcKey;
using testing_support::Ext;
using testing_support::KeyPress;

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

KEY_EVENT_RECORD Released(KEY_EVENT_RECORD record) {
  record.bKeyDown = FALSE;
  return record;
}

const KEY_EVENT_RECORD kAltLetGo = Record(VK_MENU, 0x38, 0, 0, FALSE);

std::vector<std::string> Decode(const std::vector<KEY_EVENT_RECORD>& records) {
  platform::KeyRecordDecoder decoder;
  std::vector<std::string> keys;
  for (const KEY_EVENT_RECORD& record : records) {
    decoder.Feed(record);
    while (std::optional<std::string> key = decoder.Take()) keys.push_back(*key);
  }
  return keys;
}

// The record a console on a US keyboard gives for a key press: the virtual key, the scan code
// the keyboard sends (not the PC's code with modifiers: F11 is 87), the character the key
// types with those modifiers, and the modifiers; the grey cursor keys marked as enhanced.
KEY_EVENT_RECORD RecordOf(const KeyPress& press) {
  const platform::KeyModifiers& held = press.modifiers;
  DWORD state = (held.shift ? SHIFT_PRESSED : 0) | (held.ctrl ? LEFT_CTRL_PRESSED : 0) |
                (held.alt ? LEFT_ALT_PRESSED : 0);
  if (press.key) {
    static constexpr struct {
      PcKey key;
      WORD virtual_key, scan;
      wchar_t character, with_ctrl;
    } kKeys[] = {
        {PcKey::kF1, VK_F1, 59, 0, 0},
        {PcKey::kF2, VK_F2, 60, 0, 0},
        {PcKey::kF3, VK_F3, 61, 0, 0},
        {PcKey::kF4, VK_F4, 62, 0, 0},
        {PcKey::kF5, VK_F5, 63, 0, 0},
        {PcKey::kF6, VK_F6, 64, 0, 0},
        {PcKey::kF7, VK_F7, 65, 0, 0},
        {PcKey::kF8, VK_F8, 66, 0, 0},
        {PcKey::kF9, VK_F9, 67, 0, 0},
        {PcKey::kF10, VK_F10, 68, 0, 0},
        {PcKey::kF11, VK_F11, 87, 0, 0},
        {PcKey::kF12, VK_F12, 88, 0, 0},
        {PcKey::kHome, VK_HOME, 71, 0, 0},
        {PcKey::kUp, VK_UP, 72, 0, 0},
        {PcKey::kPgUp, VK_PRIOR, 73, 0, 0},
        {PcKey::kLeft, VK_LEFT, 75, 0, 0},
        {PcKey::kRight, VK_RIGHT, 77, 0, 0},
        {PcKey::kEnd, VK_END, 79, 0, 0},
        {PcKey::kDown, VK_DOWN, 80, 0, 0},
        {PcKey::kPgDn, VK_NEXT, 81, 0, 0},
        {PcKey::kIns, VK_INSERT, 82, 0, 0},
        {PcKey::kDel, VK_DELETE, 83, 0, 0},
        {PcKey::kTab, VK_TAB, 15, L'\t', 0},
        {PcKey::kBackspace, VK_BACK, 14, L'\b', 127},
        {PcKey::kEnter, VK_RETURN, 28, L'\r', L'\n'},
        {PcKey::kEsc, VK_ESCAPE, 1, 27, 27},
    };
    for (const auto& key : kKeys) {
      if (key.key != *press.key) continue;
      bool grey = key.key >= PcKey::kHome && key.key <= PcKey::kDel;
      return Record(key.virtual_key, key.scan, held.ctrl ? key.with_ctrl : key.character,
                    state | (grey ? ENHANCED_KEY : 0));
    }
  }
  // The character keys: the scan code is the PC's Alt code for the letters and punctuation,
  // the Alt code less 118 for the top row.
  char character = press.character;
  int code = *testing_support::AltCodeOfCharacter(character);
  WORD scan = static_cast<WORD>(code >= 120 ? code - 118 : code);
  static constexpr struct {
    char unshifted, shifted;
    WORD virtual_key;
  } kPunctuation[] = {
      {'-', '_', VK_OEM_MINUS},  {'=', '+', VK_OEM_PLUS}, {'[', '{', VK_OEM_4},
      {']', '}', VK_OEM_6},      {';', ':', VK_OEM_1},    {'\'', '"', VK_OEM_7},
      {'`', '~', VK_OEM_3},      {'\\', '|', VK_OEM_5},   {',', '<', VK_OEM_COMMA},
      {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},    {'1', '!', '1'},
      {'2', '@', '2'},
  };
  WORD virtual_key =
      static_cast<WORD>(character >= 'a' && character <= 'z' ? character - 32 : character);
  for (const auto& key : kPunctuation) {
    if (character == key.unshifted || character == key.shifted) virtual_key = key.virtual_key;
  }
  wchar_t typed = static_cast<unsigned char>(character);
  if (held.ctrl) typed = character == '2' ? 0 : static_cast<wchar_t>(character & 0x1f);
  return Record(virtual_key, scan, typed, state);
}

TEST(ConsoleKeyRecords, GiveThePcKeyOfEveryKeyPress) {
  for (const KeyPress& press : testing_support::PcKeyPresses()) {
    KEY_EVENT_RECORD record = RecordOf(press);
    std::vector<KEY_EVENT_RECORD> records{record, Released(record)};
    if (press.modifiers.alt) records.push_back(kAltLetGo);
    EXPECT_EQ(Decode(records), std::vector<std::string>{press.pc}) << press.name;
  }
}

TEST(ConsoleKeyRecords, GiveThePcKeyOrNone) {
  const struct {
    KEY_EVENT_RECORD record;
    std::vector<std::string> keys;
    const char* what;
  } kCases[] = {
      {Record('Y', 0x15, L'Y', SHIFT_PRESSED), {"Y"}, "a letter with its case"},
      {Record('C', 0x2e, L'\x03', LEFT_CTRL_PRESSED), {"\x03"}, "Ctrl-C is a key"},
      {Record('Q', 0x10, L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), {"@"}, "AltGr types"},
      {Record('A', 0x1e, L'\x01', LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED),
       {Ext(30)},
       "Ctrl-Alt-A is Alt-A"},
      {Record('Q', 0x10, 0, LEFT_ALT_PRESSED), {Ext(16)}, "Alt with a key of no character"},
      {Record(VK_BACK, 0x0e, 127, LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED),
       {Ext(14)},
       "Alt comes before Ctrl"},
      {Record(VK_F1, 0x3b, 0, SHIFT_PRESSED | LEFT_CTRL_PRESSED), {Ext(94)}, "Ctrl before Shift"},
      {Record(0, 0, L'\u00e9'), {"\x82"}, "e acute is code 130"},
      {Record(0, 0, L'\u2665'), {"\x03"}, "the heart picture is code 3"},
      {Record(0, 0, L'\u20ac'), {}, "the euro is not in the code page"},
      {Record(VK_APPS, 0x5d, 0), {}, "a key of no PC code"},
      {Record(VK_F13, 0x64, 0), {}, "nor F13"},
      {Record(VK_CANCEL, 0x46, L'\x03', LEFT_CTRL_PRESSED), {}, "the break key is an event"},
      {Record('Y', 0x15, L'y', 0, FALSE), {}, "a key let go"},
      {Record(VK_SHIFT, 0x2a, 0, SHIFT_PRESSED), {}, "Shift alone"},
      {Record(VK_CONTROL, 0x1d, 0, LEFT_CTRL_PRESSED), {}, "Ctrl alone"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Decode({c.record}), c.keys) << c.what;
  }
  KEY_EVENT_RECORD held = Record('Y', 0x15, L'y');
  held.wRepeatCount = 3;
  EXPECT_EQ(Decode({held}), (std::vector<std::string>{"y", "y", "y"})) << "a key held down";
}

// Alt with the numeric keypad composes a character code, which the console gives as Alt is let
// go; a console that does not mark the grey cursor keys as enhanced reports them as the
// keypad's, and Alt let go without a character makes them the grey keys.
TEST(ConsoleKeyRecords, AltWithTheKeypadTypesTheCharacterItComposes) {
  const DWORD alt = LEFT_ALT_PRESSED;
  const KEY_EVENT_RECORD keypad_one = Record(VK_NUMPAD1, 0x4f, 0, alt | NUMLOCK_ON);
  const KEY_EVENT_RECORD keypad_three = Record(VK_NUMPAD3, 0x51, 0, alt | NUMLOCK_ON);
  const KEY_EVENT_RECORD keypad_up = Record(VK_UP, 0x48, 0, alt);  // keypad 8, NumLock off
  KEY_EVENT_RECORD composed = kAltLetGo;
  composed.uChar.UnicodeChar = L'\u00e9';  // Alt, 1, 3, 0 (OEM code 130)
  EXPECT_EQ(Decode({keypad_one, Released(keypad_one), keypad_three, Released(keypad_three),
                    keypad_up, Released(keypad_up), composed}),
            std::vector<std::string>{"\x82"});
  EXPECT_EQ(Decode({keypad_up, Released(keypad_up), kAltLetGo}),
            std::vector<std::string>{Ext(152)});
  KEY_EVENT_RECORD grey_up = keypad_up;
  grey_up.dwControlKeyState |= ENHANCED_KEY;
  EXPECT_EQ(Decode({grey_up}), std::vector<std::string>{Ext(152)});
  EXPECT_EQ(Decode({keypad_up, Record('X', 0x2d, L'x', alt)}),
            (std::vector<std::string>{Ext(152), Ext(45)}))
      << "another key before Alt is let go";
  EXPECT_EQ(Decode({Record(VK_NUMPAD5, 0x4c, L'5', NUMLOCK_ON)}), std::vector<std::string>{"5"})
      << "without Alt the keypad types";
}

// Keys from a console's input. The tests under Wine have a console only on a terminal: the
// console tests of the Windows program run these there; elsewhere they are skipped.
class ConsoleKeysOnAConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (input_ == INVALID_HANDLE_VALUE || GetConsoleMode(input_, &mode_) == 0) {
      GTEST_SKIP() << "no console";
    }
    SetConsoleMode(input_, 0);
    FlushConsoleInputBuffer(input_);
    platform::InstallControlHandler(input_);
  }
  void TearDown() override {
    if (input_ == INVALID_HANDLE_VALUE) return;
    platform::RestoreControlHandler();
    FlushConsoleInputBuffer(input_);
    SetConsoleMode(input_, mode_);
    CloseHandle(input_);
  }
  void Type(wchar_t character) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent = Record(0, 0, character);
    DWORD written = 0;
    ASSERT_NE(WriteConsoleInputW(input_, &record, 1, &written), 0);
  }
  // The key records waiting in the input (a console has other events too).
  DWORD Waiting() {
    INPUT_RECORD records[64];
    DWORD got = 0;
    PeekConsoleInputW(input_, records, 64, &got);
    DWORD keys = 0;
    for (DWORD at = 0; at < got; ++at) keys += records[at].EventType == KEY_EVENT ? 1 : 0;
    return keys;
  }
  // A Ctrl-C as a control event, as a console that takes Ctrl-C itself sends it; returns once
  // the handler has put its key into the input.
  void ControlCEvent() {
    DWORD before = Waiting();
    ASSERT_NE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0);
    for (int tries = 0; tries < 5000 && Waiting() == before; ++tries) Sleep(1);
    ASSERT_EQ(Waiting(), before + 1) << "the handler put no key into the input";
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  DWORD mode_ = 0;
};

// Keys typed before the Ctrl-C, whether already read or still in the console, come first;
// keys typed after it come after it.
TEST_F(ConsoleKeysOnAConsole, ACtrlCEventKeepsItsPlaceAmongTheKeysTyped) {
  platform::ConsoleKeys keys(input_);
  Type(L'a');
  Type(L'b');
  EXPECT_EQ(keys.Next(true).key, "a");  // b is read with it
  Type(L'c');
  ControlCEvent();
  Type(L'd');
  for (const char* expected : {"b", "c", "\x03", "d"}) EXPECT_EQ(keys.Next(true).key, expected);
  EXPECT_EQ(keys.Next(false).kind, console::KeyEvent::Kind::kNone);
}

}  // namespace
