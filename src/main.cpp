// MORVANTIC keeps the batch file AE.BAT: it shows an existing one and asks whether to keep it,
// or builds a new one from the options in DIVURAZ.OPT, one yes/no question per option. This is
// the start both platforms share: the command line, the check of an options file, one run per
// directory and the lines for standard error; what differs is behind "interactive.h".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "check/options_check.h"
#include "errortrap/trap.h"
#include "interactive.h"
#include "run/program.h"
#include "version.h"

namespace {

constexpr const char kUsageHead[] =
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
    "\n";

constexpr const char kUsageTail[] =
    "\n"
    "Exit status: 0 when AE.BAT was kept or written; 1 after an error report, a stop or a\n"
    "break; 2 for a wrong command line.\n";

int RunCheck(const char* file) {
  std::unique_ptr<textfile::HostFile> host = interactive::MakeHostFile();
  check::CheckReport report = check::CheckOptionsFile(file, *host);
  std::fputs(report.listing.c_str(), stdout);
  std::fflush(stdout);
  std::fputs(report.diagnostics.c_str(), stderr);
  return report.ExitStatus();
}

}  // namespace

namespace interactive {

void ReportOnStandardError(textfile::HostFile& host) {
  const errortrap::Trap& trap = errortrap::TheTrap();
  std::string lines = run::HostReasonLine() +
                      check::PointToOptionsFile(host, trap.LastErrorCode(), trap.LastErrorLine());
  if (!lines.empty()) WriteStandardError(lines);
}

}  // namespace interactive

int main(int argc, char** argv) {
  interactive::PrepareStandardStreams();
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsageHead, stdout);
    std::fputs(interactive::kKeysHelp, stdout);
    std::fputs(kUsageTail, stdout);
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
  if (!interactive::LockCurrentDirectory()) {
    std::fputs("morvantic: another run is using AE.BAT in this directory\n", stderr);
    return 1;
  }
  return interactive::RunInteractive();
}
