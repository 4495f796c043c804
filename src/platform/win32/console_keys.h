#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>

#include "console/keys.h"

namespace platform {

/// Turns console key records into PC keys: a key of the PC's table (function, cursor and
/// editing keys, Tab, Backspace, Enter, Esc) by its virtual key and the Shift, Ctrl and Alt
/// held, as the table gives it; Alt with a character key as its extended code; any other
/// character as its code page 437 code. AltGr (Ctrl with Alt) types the layout's character.
/// Alt with the numeric keypad gives nothing until Alt is let go, which gives the character
/// it composed. Nothing for a key let go, a Shift, Ctrl or Alt of its own, a key of no PC code
/// or a character code page 437 does not hold.
class KeyRecordDecoder {
 public:
  void Feed(const KEY_EVENT_RECORD& record);
  /// The next key the records fed so far give.
  std::optional<std::string> Take();

 private:
  /// The keys held while Alt composed, as keys of their own.
  void GiveComposing();

  std::deque<std::string> keys_;
  // Alt with the keypad's cursor keys: composing, unless Alt is let go without a character
  // (a console that does not mark the grey cursor keys apart reports them so).
  std::deque<std::string> composing_;
};

/// Keys from the console's input records. The wait watches the console input beside the
/// control handler's wake-up, so a control event ends it at once; a resize ends it too.
class ConsoleKeys : public console::KeySource {
 public:
  explicit ConsoleKeys(HANDLE input) : input_(input) {}
  console::KeyEvent Next(bool block) override;

 private:
  /// Takes the records that are there into `keys_`; false when the console is gone.
  bool TakeRecords();

  HANDLE input_;
  KeyRecordDecoder decoder_;
  std::deque<std::string> keys_;
  bool ended_ = false;
  bool resized_ = false;  // the window changed: the caller draws it anew
};

}  // namespace platform
