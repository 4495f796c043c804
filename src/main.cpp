// MORVANTIC keeps the batch file AE.BAT: it shows an existing one and asks whether to keep it,
// or builds a new one from the options in DIVURAZ.OPT, one yes/no question per option.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "console/keys.h"
#include "console/plain_front_end.h"
#include "console/tone.h"
#include "dialogue/steps.h"
#include "textfile/host_file_posix.h"

namespace {

constexpr const char kUsage[] =
    "Usage: morvantic [--help | --version]\n"
    "\n"
    "Keeps the DOS batch file AE.BAT in the current directory. An existing AE.BAT is shown\n"
    "and kept with Y; with N (or when there is none) a new one is built from the options\n"
    "file DIVURAZ.OPT, one yes/no question per option, and the declined file is kept as\n"
    "AE.BAK.\n"
    "\n"
    "Keys: Y or N answers a question; Ctrl-C is the break key and is answered like any other\n"
    "key; Ctrl-\\ ends the program at once.\n"
    "Keys may come on a pipe (one byte a key) and the screen goes out as a plain transcript\n"
    "when standard output is not a terminal.\n"
    "\n"
    "Exit status: 0 when AE.BAT was kept or written; 1 after an error report, a stop or a\n"
    "break; 2 for a wrong command line.\n";

constexpr const char kVersion[] = "MORVANTIC 2.0\n";

int RunInteractive() {
  console::PlainFrontEnd front_end(STDOUT_FILENO);
  console::ByteKeys keys(STDIN_FILENO);
  console::Clock clock;
  textfile::PosixHostFile host;
  return dialogue::RunProgram({&front_end, &keys, &clock, &host});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "morvantic: unknown argument '%s' (try --help)\n", argv[1]);
    return 2;
  }
  // A transcript reader that goes away must not kill the program before its files are closed.
  std::signal(SIGPIPE, SIG_IGN);
  return RunInteractive();
}
