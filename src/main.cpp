// MORVANTIC keeps the batch file AE.BAT: it shows an existing one and asks whether to keep it,
// or builds a new one from the options in DIVURAZ.OPT, one yes/no question per option.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "check/options_check.h"
#include "console/tone.h"
#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "platform/output_writes.h"
#include "platform/plain_front_end.h"
#include "platform/posix/byte_keys.h"
#include "platform/posix/directory_lock.h"
#include "platform/posix/host_file_posix.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/signal_handlers.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_description.h"
#include "platform/posix/terminal_front_end.h"
#include "platform/posix/terminal_guard.h"
#include "platform/posix/terminal_keys.h"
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
    "Keys: Y or N answers a question; Ctrl-C is the break key and is answered like any other\n"
    "key; Ctrl-\\ ends the program at once; Ctrl-Z suspends it.\n"
    "On a terminal the screen needs at least 40 columns and 25 rows.\n"
    "Keys may come on a pipe (one byte a key) and the screen goes out as a plain transcript\n"
    "when standard output is not a terminal.\n"
    "\n"
    "Exit status: 0 when AE.BAT was kept or written; 1 after an error report, a stop or a\n"
    "break; 2 for a wrong command line.\n";

// Why the terminal on standard output cannot show the screen; empty when it can.
std::string TerminalRefusal(const platform::TerminalDescription* description) {
  const char* type = std::getenv("TERM");
  std::string named =
      type == nullptr ? std::string("(TERM is not set)") : "'" + std::string(type) + "'";
  if (description == nullptr) {
    return "morvantic: unknown terminal type " + named +
           "; set TERM to the terminal in use, or redirect the output for a plain transcript\n";
  }
  if (!description->AddressesCursor()) {
    return "morvantic: the terminal type " + named +
           " cannot place the cursor; redirect the output for a plain transcript\n";
  }
  platform::TerminalSize size = description->SizeOf(STDOUT_FILENO);
  if (size.cols < kMinColumns || size.rows < kMinRows) {
    return "morvantic: the terminal has " + std::to_string(size.cols) + " columns and " +
           std::to_string(size.rows) + " rows; the screen needs at least " +
           std::to_string(kMinColumns) + " columns and " + std::to_string(kMinRows) + " rows\n";
  }
  return "";
}

// What the screen could not say, on standard error once the console is given back: the
// host's own reason for the failure the run reported, and the place in the options file of
// a failure the file caused. Written as the screen is, so that a standard error nobody reads
// cannot hold the end.
void ReportOnStandardError(textfile::HostFile& host) {
  const errortrap::Trap& trap = errortrap::TheTrap();
  std::string lines = run::HostReasonLine() +
                      check::PointToOptionsFile(host, trap.LastErrorCode(), trap.LastErrorLine());
  if (!lines.empty()) platform::WriteOutput(STDERR_FILENO, lines.data(), lines.size());
}

int RunInteractive() {
  bool display_is_terminal = isatty(STDOUT_FILENO) == 1;
  bool keys_from_terminal = isatty(STDIN_FILENO) == 1;
  std::unique_ptr<platform::TerminalDescription> description;
  if (display_is_terminal || keys_from_terminal) {
    description = platform::TerminalDescription::Load(nullptr);
  }
  if (display_is_terminal) {
    std::string refusal = TerminalRefusal(description.get());
    if (!refusal.empty()) {
      std::fputs(refusal.c_str(), stderr);
      return 1;
    }
  }
  bool utf8 = platform::LocaleShowsUtf8();

  platform::TerminalGuard guard;
  console::Clock clock;
  std::optional<platform::TerminalFrontEnd> terminal_display;
  std::optional<platform::PlainFrontEnd> plain_display;
  console::FrontEnd* front_end = nullptr;
  if (display_is_terminal) {
    front_end = &terminal_display.emplace(STDOUT_FILENO, *description, guard, utf8, clock);
  } else {
    front_end = &plain_display.emplace(STDOUT_FILENO);
  }

  std::optional<platform::TerminalKeys> terminal_keys;
  std::optional<platform::ByteKeys> byte_keys;
  console::KeySource* keys = nullptr;
  if (keys_from_terminal) {
    auto capability = [&description](const char* name) {
      return description ? description->String(name) : std::string();
    };
    keys =
        &terminal_keys.emplace(STDIN_FILENO, platform::KeyDecoder(capability, utf8), guard, clock);
  } else {
    keys = &byte_keys.emplace(STDIN_FILENO);
  }

  platform::PosixHostFile host;
  platform::InstallSignalHandlers();
  int status = dialogue::RunProgram({front_end, keys, &clock, &host});
  platform::RestoreSignalHandlers();
  ReportOnStandardError(host);
  return status;
}

int RunCheck(const char* file) {
  platform::PosixHostFile host;
  check::CheckReport report = check::CheckOptionsFile(file, host);
  std::fputs(report.listing.c_str(), stdout);
  std::fflush(stdout);
  std::fputs(report.diagnostics.c_str(), stderr);
  return report.ExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a descriptor: a closed standard stream must not become the wake-up
  // pipe or a file, and a closed standard input then reads as at its end.
  platform::OpenClosedStandardStreams();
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
  // A transcript reader that goes away must not kill the program before its files are closed.
  std::signal(SIGPIPE, SIG_IGN);
  return RunInteractive();
}
