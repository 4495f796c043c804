#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>

#include "console/keys.h"

namespace platform {

/// The PC key of one console key record: an ordinary key as its code page 437 code, an
/// extended key (no character, or with Alt held) as 0 and the record's own scan code, which
/// the console takes from the PC keyboard. None for a key let go, a Shift, Ctrl or Alt of its
/// own, or a character code page 437 does not hold.
std::optional<std::string> KeyOfRecord(const KEY_EVENT_RECORD& record);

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
  std::deque<std::string> keys_;  // a key held down comes as one record with a repeat count
  bool ended_ = false;
  bool resized_ = false;  // the window changed: the caller draws it anew
};

}  // namespace platform
