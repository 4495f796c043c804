// The program's start on POSIX: the screen on a terminal through its description, or a plain
// transcript when the output goes elsewhere; keys from the terminal or as bytes on a pipe.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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
#include "platform/posix/byte_keys.h"
#include "platform/posix/host_file_posix.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/signal_handlers.h"
#include "platform/posix/standard_streams.h"
#include "platform/posix/terminal_description.h"
#include "platform/posix/terminal_front_end.h"
#include "platform/posix/terminal_guard.h"
#include "platform/posix/terminal_keys.h"
#include "run/program.h"
#include "run/standard_error_line.h"

namespace interactive {
namespace {

// Why the terminal on standard output cannot show the screen, in the words of a line for
// standard error; empty when it can.
std::string TerminalRefusal(const platform::TerminalDescription* description) {
  const char* type = std::getenv("TERM");
  std::string named =
      type == nullptr ? std::string("(TERM is not set)") : std::string("'") + type + "'";
  if (description == nullptr) {
    return "unknown terminal type " + named +
           "; set TERM to the terminal in use, or redirect the output for a plain transcript";
  }
  if (!description->AddressesCursor()) {
    return "the terminal type " + named +
           " cannot place the cursor; redirect the output for a plain transcript";
  }
  return platform::TooSmallRefusal("terminal", description->SizeOf(STDOUT_FILENO));
}

}  // namespace

run::RunEnd RunInteractive(dialogue::OptionsObserver* options_observer,
                           const dialogue::NamedAnswers* named_answers) {
  bool display_is_terminal = isatty(STDOUT_FILENO) == 1;
  bool keys_from_terminal = isatty(STDIN_FILENO) == 1;
  std::unique_ptr<platform::TerminalDescription> description;
  if (display_is_terminal || keys_from_terminal) {
    description = platform::TerminalDescription::Load(nullptr);
  }
  if (display_is_terminal) {
    std::string refusal = TerminalRefusal(description.get());
    if (!refusal.empty()) return run::Refused(run::StandardErrorLine(refusal));
  }
  // Only a terminal, to draw on or to type on, is told by the locale what it shows; the
  // transcript is UTF-8 whatever it says, and a run on pipes never reads the locale's files.
  bool utf8 = (display_is_terminal || keys_from_terminal) && platform::LocaleShowsUtf8();
  platform::DrawingChoices choices{utf8, platform::UserAllowsColour()};

  platform::TerminalGuard guard;
  console::Clock clock;
  std::optional<platform::TerminalFrontEnd> terminal_display;
  std::optional<platform::PlainFrontEnd> plain_display;
  console::FrontEnd* front_end = nullptr;
  if (display_is_terminal) {
    front_end = &terminal_display.emplace(STDOUT_FILENO, *description, guard, choices, clock);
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
  run::RunEnd end =
      dialogue::RunProgram({front_end, keys, &clock, &host}, options_observer, named_answers);
  if (plain_display && plain_display->Lost()) {
    end.reason = run::OutputLostLine("the transcript", plain_display->Lost()->reason) + end.reason;
  }
  return end;
}

void TakeEndRequests() { platform::InstallSignalHandlers(); }

void GiveBackEndRequests() { platform::RestoreSignalHandlers(); }

const char kKeysHelp[] =
    "Keys: Y or N answers a question. Ctrl-C is a key as on the PC, rejected like any\n"
    "other, and the break key, which ends the run during a beep; Ctrl-\\ quits at\n"
    "once; Ctrl-Z suspends the program.\n"
    "On a terminal the screen needs at least 40 columns and 24 rows; a NO_COLOR that\n"
    "is set and not empty draws it in the terminal's own colours.\n"
    "Keys may come on a pipe (one byte a key), and the screen goes out as a plain\n"
    "transcript when standard output is not a terminal.\n";

// A closed standard stream must not become the wake-up pipe or a file, and a closed standard
// input then reads as at its end. The outputs are made ready for writes that can be given up.
// Neither a transcript reader that goes away nor a file-size
// limit (`ulimit -f`) may kill the program before its files are closed: the write fails
// instead, and the failure is reported.
void PrepareStandardStreams(bool output_must_arrive) {
  platform::OpenClosedStandardStreams(output_must_arrive);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  platform::PrepareOutput(STDOUT_FILENO);
  platform::PrepareOutput(STDERR_FILENO);
}

std::unique_ptr<textfile::HostFile> MakeHostFile() {
  return std::make_unique<platform::PosixHostFile>();
}

bool StandardErrorShowsColour() {
  const char* type = std::getenv("TERM");
  return isatty(STDERR_FILENO) == 1 && platform::UserAllowsColour() &&
         (type == nullptr || std::strcmp(type, "dumb") != 0);
}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool WriteStandardOutput(std::string_view text) { return platform::WriteText(STDOUT_FILENO, text); }

void WriteStandardError(std::string_view text) { platform::WriteText(STDERR_FILENO, text); }

void EndAsRequested(int host_signal) {
  std::fflush(nullptr);
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(host_signal, &by_default, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, host_signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(host_signal);
  // Not reached: the default action of every signal that asks for the end ends the process.
  _exit(128 + host_signal);
}

}  // namespace interactive
