#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/front_end.h"
#include "console/keys.h"
#include "console/printer.h"
#include "console/tone.h"
#include "errortrap/end_request.h"

namespace console {

/// The console of one run: one text screen and one keyboard, opened at the program start and
/// closed by the end sequence. These are the operations the dialogue and the end call; any of
/// them but the close, outside an open console, raises 51.
class Console {
 public:
  /// The console of the run whose end `end` tells of.
  explicit Console(const errortrap::EndState& end) : end_(end) {}

  /// Takes over the display through `front_end` and the keyboard through `keys`.
  void OpenConsole(FrontEnd& front_end, KeySource& keys, Clock& clock);
  void InitScreen();
  void SetKeyLine(bool on);
  void ClearScreen();
  void SetColor(std::int16_t color);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintNumber(std::int32_t value);
  std::string PollKey();
  /// Blocks until a key arrives; the wait of the yes/no prompt.
  std::string WaitForKey();
  /// The display as a wait for a key leaves it, with no key read: for an answer known already.
  void CatchUp();
  /// Gives the display and keyboard back; a console not open is left alone.
  void CloseConsole(bool normal);

 private:
  Printer& Current();

  const errortrap::EndState& end_;
  std::optional<Printer> printer_;
};

}  // namespace console
