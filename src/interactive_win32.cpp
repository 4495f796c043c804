// The program's start on Windows: the screen on the console, or a plain transcript when the
// output goes elsewhere, with the same bytes as everywhere.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it takes.
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/tone.h"
#include "dialogue/steps.h"
#include "interactive.h"
#include "platform/cell_look.h"
#include "platform/display_size.h"
#include "platform/output_writes.h"
#include "platform/plain_front_end.h"
#include "platform/win32/byte_keys.h"
#include "platform/win32/console_front_end.h"
#include "platform/win32/console_guard.h"
#include "platform/win32/console_keys.h"
#include "platform/win32/console_vt_front_end.h"
#include "platform/win32/control_handler.h"
#include "platform/win32/host_file_win32.h"
#include "platform/win32/wide_text.h"
#include "run/program.h"
#include "run/standard_error_line.h"

namespace interactive {
namespace {

// The console window's columns and rows; none when the output is no console.
std::optional<COORD> WindowSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return std::nullopt;
  return COORD{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
               static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

}  // namespace

run::RunEnd RunInteractive(dialogue::OptionsObserver* options_observer,
                           const dialogue::NamedAnswers* named_answers) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  bool keys_from_console = GetConsoleMode(input, &mode) != 0;
  std::optional<COORD> window = WindowSize(output);
  if (window) {
    std::string refusal = platform::TooSmallRefusal("console", {window->Y, window->X});
    if (!refusal.empty()) return run::Refused(run::StandardErrorLine(refusal));
  }

  bool colour = platform::UserAllowsColour();

  console::Clock clock;
  platform::ConsoleGuard guard(input, output);
  std::optional<platform::ConsoleVtFrontEnd> sequence_display;
  std::optional<platform::ConsoleFrontEnd> console_display;
  std::optional<platform::PlainFrontEnd> plain_display;
  console::FrontEnd* front_end = nullptr;
  if (window) {
    int width = platform::GridWidthFor(window->X);
    if (guard.TakeSequences()) {
      front_end = &sequence_display.emplace(output, guard, width,
                                            platform::DrawingChoices{true, colour}, clock);
    } else {
      front_end = &console_display.emplace(output, guard, width, colour, clock);
    }
  } else {
    front_end = &plain_display.emplace(_fileno(stdout));
  }

  std::optional<platform::ConsoleKeys> console_keys;
  std::optional<platform::ByteKeys> byte_keys;
  console::KeySource* keys = nullptr;
  if (keys_from_console) {
    keys = &console_keys.emplace(input);
  } else {
    keys = &byte_keys.emplace(input);
  }

  platform::Win32HostFile host;
  platform::InstallControlHandler(keys_from_console ? input : nullptr);
  run::RunEnd end =
      dialogue::RunProgram({front_end, keys, &clock, &host}, options_observer, named_answers);
  guard.Release();
  if (plain_display && plain_display->Lost()) {
    end.reason = run::OutputLostLine("the transcript", plain_display->Lost()->reason) + end.reason;
  }
  return end;
}

void TakeEndRequests() { platform::InstallControlHandler(); }

void GiveBackEndRequests() { platform::RestoreControlHandler(); }

const char kKeysHelp[] =
    "Keys: Y or N answers a question. Ctrl-C is a key as on the PC, rejected like any\n"
    "other; Ctrl-Break is the break key, which ends the run during a beep; closing\n"
    "the window quits at once.\n"
    "In a console window the screen needs at least 40 columns and 24 rows; a NO_COLOR\n"
    "that is set and not empty draws it in the console's own colours.\n"
    "Keys may come on a pipe (one byte a key), and the screen goes out as a plain\n"
    "transcript when standard output is not a console.\n";

// The transcript and the keys are bytes: no CR is added before a line feed, none taken away.
// The outputs are made ready for writes that can be given up.
void PrepareStandardStreams(bool) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  platform::PrepareOutput(_fileno(stdout));
  platform::PrepareOutput(_fileno(stderr));
}

std::unique_ptr<textfile::HostFile> MakeHostFile() {
  return std::make_unique<platform::Win32HostFile>();
}

// The console shows no colour sequences unless asked to, and asking changes a mode the
// console shares with the shell: the check's diagnostics stay plain here.
bool StandardErrorShowsColour() { return false; }

std::vector<std::string> CommandLineWords(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  if (wide == nullptr) return words;
  for (int at = 1; at < count; ++at) words.push_back(platform::Utf8FromWide(wide[at]));
  LocalFree(wide);
  return words;
}

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool WriteStandardOutput(std::string_view text) {
  return platform::WriteText(_fileno(stdout), text);
}

void WriteStandardError(std::string_view text) { platform::WriteText(_fileno(stderr), text); }

void EndAsRequested(int) {
  std::fflush(nullptr);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace interactive
