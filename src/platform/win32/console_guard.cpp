#include "platform/win32/console_guard.h"

#include <cwchar>

namespace platform {
namespace {

// Under virtual-terminal processing the cursor is shown and hidden by escape sequences: the
// console's own calls would also place it where the console last put it, which need not be
// where the escape sequences left it.
void WriteSequence(HANDLE output, const wchar_t* sequence) {
  DWORD written = 0;
  WriteConsoleW(output, sequence, static_cast<DWORD>(wcslen(sequence)), &written, nullptr);
}

}  // namespace

ConsoleGuard::ConsoleGuard(HANDLE input, HANDLE output) : input_(input), output_(output) {
  input_is_console_ = GetConsoleMode(input_, &input_mode_) != 0;
  output_is_console_ = GetConsoleMode(output_, &output_mode_) != 0;
  input_code_page_ = GetConsoleCP();
  output_code_page_ = GetConsoleOutputCP();
  if (input_is_console_) SetConsoleMode(input_, 0);
  if (output_is_console_) {
    GetConsoleCursorInfo(output_, &cursor_);
    DWORD drawing = ENABLE_PROCESSED_OUTPUT;
    virtual_terminal_ = SetConsoleMode(output_, drawing | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (!virtual_terminal_) SetConsoleMode(output_, drawing);
  }
}

void ConsoleGuard::HideCursor() {
  if (!output_is_console_) return;
  if (virtual_terminal_) {
    WriteSequence(output_, L"\x1b[?25l");
    return;
  }
  CONSOLE_CURSOR_INFO hidden = cursor_;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(output_, &hidden);
}

void ConsoleGuard::Release() {
  if (released_) return;
  released_ = true;
  if (output_is_console_ && virtual_terminal_) {
    WriteSequence(output_, L"\x1b[0m\x1b[?7h\x1b[?25h");
  } else if (output_is_console_) {
    CONSOLE_CURSOR_INFO shown = cursor_;
    shown.bVisible = TRUE;
    SetConsoleCursorInfo(output_, &shown);
  }
  if (output_is_console_) {
    SetConsoleMode(output_, output_mode_);
  }
  if (input_is_console_) SetConsoleMode(input_, input_mode_);
  if (input_code_page_ != 0) SetConsoleCP(input_code_page_);
  if (output_code_page_ != 0) SetConsoleOutputCP(output_code_page_);
}

}  // namespace platform
