#pragma once

#include <windows.h>

namespace platform {

/// Owns the console for a run: keeps its input and output modes, its cursor and its code pages
/// as found, sets the modes the program needs (input as bare key records, so Ctrl-C is a key;
/// output without wrapping at the row's end), and gives everything back once, when the end sequence
/// releases it or, at the latest, when the guard goes.
class ConsoleGuard {
 public:
  ConsoleGuard(HANDLE input, HANDLE output);
  ~ConsoleGuard() { Release(); }
  ConsoleGuard(const ConsoleGuard&) = delete;
  ConsoleGuard& operator=(const ConsoleGuard&) = delete;

  /// Hides the cursor; `Release` shows it again as it was.
  void HideCursor();
  void Release();

 private:
  HANDLE input_;
  HANDLE output_;
  bool input_is_console_ = false;
  bool output_is_console_ = false;
  DWORD input_mode_ = 0;
  DWORD output_mode_ = 0;
  CONSOLE_CURSOR_INFO cursor_{};
  UINT input_code_page_ = 0;
  UINT output_code_page_ = 0;
  bool released_ = false;
};

}  // namespace platform
