// MORVANTIC keeps the batch file AE.BAT: it shows an existing one and asks whether to keep it,
// or builds a new one from the options in DIVURAZ.OPT, one yes/no question per option. This is
// the program's start on Windows: the screen on the console, or a plain transcript when the
// output goes elsewhere, with the same bytes as everywhere.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "check/options_check.h"
#include "console/tone.h"
#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "platform/output_writes.h"
#include "platform/plain_front_end.h"
#include "platform/win32/byte_keys.h"
#include "platform/win32/console_front_end.h"
#include "platform/win32/console_guard.h"
#include "platform/win32/console_keys.h"
#include "platform/win32/control_handler.h"
#include "platform/win32/directory_lock.h"
#include "platform/win32/host_file_win32.h"
#include "run/program.h"
#include "version.h"

namespace {

constexpr int kMinColumns = 40;
constexpr int kMinRows = 25;

constexpr const char kUsage[] =
    "Usage: morvantic [--help | --version | --check [FILE]]\n"
    "\n"
    "Keeps the DOS batch file AE.BAT in the current directory. An existing AE.BAT is shown\n"
    "and kept with Y; with N (or when there is none) a new one is built from the options\n"
    "file DIVURAZ.OPT, one yes/no question per option, and the declined file is kept as\n"
    "AE.BAK.\n"
    "\n"
    "--check reads FILE (DIVURAZ.OPT by default) as the questions will read it, asking\n"
    "nothing and writing nothing: it lists each question and the command lines a yes adds,\n"
    "and reports FILE:LINE:COLUMN: warnings and errors; exit status 0 when a run would read\n"
    "the whole file, 1 when it would end with an error report.\n"
    "\n"
    "Keys: Y or N answers a question; Ctrl-C is answered like any other key; Ctrl-Break is\n"
    "the break key; closing the window ends the program at once.\n"
    "In a console window the screen needs at least 40 columns and 25 rows.\n"
    "Keys may come on a pipe (one byte a key) and the screen goes out as a plain transcript\n"
    "when standard output is not a console.\n"
    "\n"
    "Exit status: 0 when AE.BAT was kept or written; 1 after an error report, a stop or a\n"
    "break; 2 for a wrong command line.\n";

// The console window's columns and rows; none when the output is no console.
std::optional<COORD> WindowSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return std::nullopt;
  return COORD{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
               static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

// What the screen could not say, on standard error once the console is given back: the
// system's own reason for the failure the run reported, and the place in the options file of
// a failure the file caused.
void ReportOnStandardError(textfile::HostFile& host) {
  const errortrap::Trap& trap = errortrap::TheTrap();
  std::string lines = run::HostReasonLine() +
                      check::PointToOptionsFile(host, trap.LastErrorCode(), trap.LastErrorLine());
  if (!lines.empty()) platform::WriteOutput(_fileno(stderr), lines.data(), lines.size());
}

int RunInteractive() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  bool keys_from_console = GetConsoleMode(input, &mode) != 0;
  std::optional<COORD> window = WindowSize(output);
  if (window && (window->X < kMinColumns || window->Y < kMinRows)) {
    std::fprintf(stderr,
                 "morvantic: the console has %d columns and %d rows; the screen needs at least "
                 "%d columns and %d rows\n",
                 window->X, window->Y, kMinColumns, kMinRows);
    return 1;
  }

  platform::ConsoleGuard guard(input, output);
  std::optional<platform::ConsoleFrontEnd> console_display;
  std::optional<platform::PlainFrontEnd> plain_display;
  console::FrontEnd* front_end = nullptr;
  if (window) {
    front_end = &console_display.emplace(output, guard, window->X >= 80 ? 80 : 40);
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

  console::Clock clock;
  platform::Win32HostFile host;
  platform::InstallControlHandler();
  int status = dialogue::RunProgram({front_end, keys, &clock, &host});
  guard.Release();
  platform::RestoreControlHandler();
  ReportOnStandardError(host);
  return status;
}

int RunCheck(const char* file) {
  platform::Win32HostFile host;
  check::CheckReport report = check::CheckOptionsFile(file, host);
  std::fputs(report.listing.c_str(), stdout);
  std::fflush(stdout);
  std::fputs(report.diagnostics.c_str(), stderr);
  return report.ExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  // The transcript and the keys are bytes: no CR is added before a line feed, none taken away.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("MORVANTIC %s\n", kMorvanticVersion);
    return 0;
  }
  if (argc >= 2 && argc <= 3 && std::strcmp(argv[1], "--check") == 0) {
    return RunCheck(argc == 3 ? argv[2] : "DIVURAZ.OPT");
  }
  if (argc > 1) {
    std::fprintf(stderr, "morvantic: unknown argument '%s' (try --help)\n", argv[1]);
    return 2;
  }
  // Two runs in one directory would delete or rename each other's AE.BAT.
  if (platform::LockCurrentDirectory() == platform::DirectoryLock::kHeldByAnother) {
    std::fputs("morvantic: another run is using AE.BAT in this directory\n", stderr);
    return 1;
  }
  return RunInteractive();
}
