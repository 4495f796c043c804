#include "platform/win32/console_guard.h"

namespace platform {

ConsoleGuard::ConsoleGuard(HANDLE input, HANDLE output) : input_(input), output_(output) {
  input_is_console_ = GetConsoleMode(input_, &input_mode_) != 0;
  output_is_console_ = GetConsoleMode(output_, &output_mode_) != 0;
  input_code_page_ = GetConsoleCP();
  output_code_page_ = GetConsoleOutputCP();
  if (input_is_console_) SetConsoleMode(input_, 0);
  if (output_is_console_) {
    GetConsoleCursorInfo(output_, &cursor_);
    SetConsoleMode(output_, ENABLE_PROCESSED_OUTPUT);  // no wrapping at a row's end
  }
}

void ConsoleGuard::HideCursor() {
  if (!output_is_console_) return;
  CONSOLE_CURSOR_INFO hidden = cursor_;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(output_, &hidden);
}

void ConsoleGuard::Release() {
  if (released_) return;
  released_ = true;
  if (output_is_console_) {
    CONSOLE_CURSOR_INFO shown = cursor_;
    shown.bVisible = TRUE;
    SetConsoleCursorInfo(output_, &shown);
    SetConsoleMode(output_, output_mode_);
  }
  if (input_is_console_) SetConsoleMode(input_, input_mode_);
  if (input_code_page_ != 0) SetConsoleCP(input_code_page_);
  if (output_code_page_ != 0) SetConsoleOutputCP(output_code_page_);
}

}  // namespace platform
