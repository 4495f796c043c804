#include "platform/win32/console_guard.h"

namespace platform {
namespace {

// Output as cells: control codes acted on, and no wrap, so the last cell writes no new row.
constexpr DWORD kCellsMode = ENABLE_PROCESSED_OUTPUT;

}  // namespace

ConsoleGuard::ConsoleGuard(HANDLE input, HANDLE output) : input_(input), output_(output) {
  input_is_console_ = GetConsoleMode(input_, &input_mode_) != 0;
  output_is_console_ = GetConsoleMode(output_, &output_mode_) != 0;
  // Resizes come as records too, so that a wait for a key wakes and the window is redrawn.
  if (input_is_console_) SetConsoleMode(input_, ENABLE_WINDOW_INPUT);
  if (output_is_console_) {
    GetConsoleCursorInfo(output_, &cursor_);
    SetConsoleMode(output_, kCellsMode);
  }
}

bool ConsoleGuard::TakeSequences() {
  if (!output_is_console_) return false;
  if (SetConsoleMode(output_, kCellsMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) return false;
  // A sequence that draws nothing moves no cursor where the console processes it; where the
  // console prints its characters instead, they are taken back and the cells drawn as before.
  CONSOLE_SCREEN_BUFFER_INFO before{};
  CONSOLE_SCREEN_BUFFER_INFO after{};
  DWORD written = 0;
  bool processed = GetConsoleScreenBufferInfo(output_, &before) != 0 &&
                   WriteConsoleW(output_, L"\x1b[0m", 4, &written, nullptr) != 0 &&
                   GetConsoleScreenBufferInfo(output_, &after) != 0 &&
                   before.dwCursorPosition.X == after.dwCursorPosition.X &&
                   before.dwCursorPosition.Y == after.dwCursorPosition.Y;
  if (processed) return true;
  SetConsoleCursorPosition(output_, before.dwCursorPosition);
  SetConsoleMode(output_, kCellsMode);
  return false;
}

void ConsoleGuard::HideCursor() {
  if (!output_is_console_) return;
  CONSOLE_CURSOR_INFO hidden = cursor_;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(output_, &hidden);
}

void ConsoleGuard::SetLeave(std::string_view leave) { leave_.assign(leave); }

void ConsoleGuard::Release() {
  if (released_) return;
  released_ = true;
  if (output_is_console_) {
    WriteConsoleText(output_, leave_);
    CONSOLE_CURSOR_INFO shown = cursor_;
    shown.bVisible = TRUE;
    SetConsoleCursorInfo(output_, &shown);
    SetConsoleMode(output_, output_mode_);
  }
  if (input_is_console_) SetConsoleMode(input_, input_mode_);
}

bool WriteConsoleText(HANDLE output, std::string_view text) {
  if (text.empty()) return true;
  int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  DWORD written = 0;
  return WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) !=
         0;
}

}  // namespace platform
