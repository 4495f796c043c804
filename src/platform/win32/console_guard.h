#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

/// Owns the console for a run: keeps its input and output modes and its cursor as found, sets
/// the modes the program needs (input as bare key records and resizes, so Ctrl-C is a key;
/// output without wrapping at the row's end), and gives everything back once, when the end
/// sequence releases it or, at the latest, when the guard goes.
class ConsoleGuard {
 public:
  ConsoleGuard(HANDLE input, HANDLE output);
  ~ConsoleGuard() { Release(); }
  ConsoleGuard(const ConsoleGuard&) = delete;
  ConsoleGuard& operator=(const ConsoleGuard&) = delete;

  /// Has the console take virtual-terminal sequences; false, and the modes as before, where it
  /// refuses them or takes the mode and still prints their characters.
  bool TakeSequences();
  /// Hides the cursor; `Release` shows it again as it was.
  void HideCursor();
  /// Sequences written on the way out, before the modes go back (the scroll region, the
  /// cursor's place and its look).
  void SetLeave(std::string_view leave);
  void Release();

 private:
  HANDLE input_;
  HANDLE output_;
  bool input_is_console_ = false;
  bool output_is_console_ = false;
  DWORD input_mode_ = 0;
  DWORD output_mode_ = 0;
  CONSOLE_CURSOR_INFO cursor_{};
  std::string leave_;  // UTF-8
  bool released_ = false;
};

/// Writes UTF-8 text to the console as UTF-16, whatever its code page; false when it fails.
bool WriteConsoleText(HANDLE output, std::string_view text);

}  // namespace platform
