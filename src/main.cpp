// MORVANTIC keeps the batch file AE.BAT: it shows an existing one and asks whether to keep it,
// or builds a new one from the options in DIVURAZ.OPT, one yes/no question per option. This is
// the start both platforms share: the command line, the check of an options file, one run per
// directory, the lines for standard error and the exit status; what differs is behind
// "interactive.h".
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/held_file.h"
#include "check/options_check.h"
#include "errortrap/end_request.h"
#include "interactive.h"
#include "platform/directory_lock.h"
#include "platform/output_writes.h"
#include "run/run_end.h"
#include "run/standard_error_line.h"
#include "version.h"

namespace {

constexpr const char kUsageHead[] =
    "Usage: morvantic [-q | --quiet]\n"
    "       morvantic --check [--strict] [FILE | -]\n"
    "       morvantic -h | --help | -V | --version\n"
    "\n"
    "Keeps the DOS batch file AE.BAT in the current directory. An existing AE.BAT is\n"
    "shown and kept with Y; with N (or when there is none) a new one is built from\n"
    "the options file DIVURAZ.OPT, one yes/no question per option, and the declined\n"
    "file is kept as AE.BAK.\n"
    "\n"
    "Options, in any order (-- ends them):\n"
    "  -q, --quiet    leave out the lines on standard error that tell of no failure:\n"
    "                 that a run wrote AE.BAT, and how many warnings it read in the\n"
    "                 options file\n"
    "      --check    read FILE (DIVURAZ.OPT by default; - for standard input) as\n"
    "                 the questions will read it, asking nothing and writing nothing:\n"
    "                 list each question and the command lines a yes adds, and report\n"
    "                 FILE:LINE:COLUMN: warnings and errors with the line they point\n"
    "                 into\n"
    "      --strict   with --check, fail on a warning too\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n";

constexpr const char kUsageTail[] =
    "\n"
    "Exit status:\n"
    "  0  AE.BAT was kept or written; with --check, a run would read the whole file\n"
    "  1  an error report, the fatal message or another failure, or an output that\n"
    "     could not be written; with --check, a run would end with an error report,\n"
    "     or the file is missing or cannot be read (with --strict, also a warning)\n"
    "  2  a wrong command line\n"
    "  3  the break end: the run was ended before it finished by its user or its\n"
    "     input\n"
    "  4  the program could not start: a terminal it cannot draw on or one too\n"
    "     small, another run in the directory, or a directory that cannot be locked\n"
    "A request to end by the system (a terminate, hang-up, timer or CPU-limit signal\n"
    "and the others the manual page lists; on Windows the window closed, a log-off\n"
    "or a shut-down) ends the program by that request once its files are closed.\n";

// What --version shows under the program's name and version, as the usual tools show theirs.
constexpr const char kVersionTail[] =
    "Copyright 2026 the MORVANTIC authors\n"
    "No licence is granted yet.\n";

// How the check names the options file it read from standard input.
constexpr const char kStandardInputName[] = "<stdin>";

enum class Action { kRun, kHelp, kVersion, kCheck };

struct CommandLine {
  Action action = Action::kRun;
  bool quiet = false;
  bool strict = false;               // --check fails on a warning too
  std::string file = "DIVURAZ.OPT";  // the file of --check
  std::string wrong;                 // why the command line is wrong; empty when it is not
};

// Options may come in any order; the words that are not options are the file of --check,
// of which there is at most one. The first word that does not fit is the one blamed.
CommandLine ReadCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  std::optional<std::string_view> action_word;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (std::string_view word : words) {
    if (options_ended || word == "-" || !word.starts_with("-")) {
      operands.push_back(word);
      continue;
    }
    std::optional<Action> action;
    if (word == "--") {
      options_ended = true;
    } else if (word == "-q" || word == "--quiet") {
      line.quiet = true;
    } else if (word == "--strict") {
      line.strict = true;
    } else if (word == "-h" || word == "--help") {
      action = Action::kHelp;
    } else if (word == "-V" || word == "--version") {
      action = Action::kVersion;
    } else if (word == "--check") {
      action = Action::kCheck;
    } else {
      line.wrong = "unknown option '" + std::string(word) + "'";
      return line;
    }
    if (!action) continue;
    if (action_word) {
      line.wrong =
          "'" + std::string(word) + "' cannot be given with '" + std::string(*action_word) + "'";
      return line;
    }
    action_word = word;
    line.action = *action;
  }
  if (line.strict && line.action != Action::kCheck) {
    line.wrong = "'--strict' goes only with '--check'";
    return line;
  }
  std::size_t operands_taken = line.action == Action::kCheck ? 1 : 0;
  if (operands.size() > operands_taken) {
    line.wrong = "unexpected argument '" + std::string(operands[operands_taken]) + "'";
  } else if (!operands.empty()) {
    line.file = operands.front();
  }
  return line;
}

// Standard input as it is, to its end; none when it cannot be read.
std::optional<std::string> ReadStandardInput() {
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
  if (std::ferror(stdin) != 0) return std::nullopt;
  return bytes;
}

// What --help, --version and --check show goes out whole, or the command fails as the tools
// do that close their standard output: status 1, and the reason on standard error unless the
// reader has gone.
int StandardOutputLost() {
  interactive::WriteStandardError(
      run::OutputLostLine("standard output", platform::LastWriteFailure().reason));
  return run::kExitFailed;
}

// The text of --help or --version: status 0 once all of it is out.
int ShowOnStandardOutput(const std::string& text) {
  return interactive::WriteStandardOutput(text) ? run::kExitSucceeded : StandardOutputLost();
}

int RunCheck(const std::string& file, bool strict) {
  std::unique_ptr<textfile::HostFile> host;
  std::string name = file;
  if (file == "-") {
    std::optional<std::string> bytes = ReadStandardInput();
    if (!bytes) {
      interactive::WriteStandardError(run::StandardErrorLine("standard input cannot be read"));
      return run::kExitFailed;
    }
    name = kStandardInputName;
    host = std::make_unique<check::HeldFile>(name, std::move(*bytes));
  } else {
    host = interactive::MakeHostFile();
  }
  check::CheckReport report =
      check::CheckOptionsFile(name, *host, interactive::StandardErrorShowsColour());
  bool listed = interactive::WriteStandardOutput(report.listing);
  interactive::WriteStandardError(report.diagnostics);
  return listed ? report.ExitStatus(strict) : StandardOutputLost();
}

run::RunEnd RunHere(check::RunReading& reading) {
  // Two runs in one directory would delete or rename each other's AE.BAT, so no run goes on
  // without the lock.
  std::string reason;
  switch (platform::LockCurrentDirectory(reason)) {
    case platform::DirectoryLock::kTaken:
      break;
    case platform::DirectoryLock::kHeldByAnother:
      return run::Refused(run::StandardErrorLine("another run is using AE.BAT in this directory"));
    case platform::DirectoryLock::kUnavailable:
      return run::Refused(run::StandardErrorLine("cannot lock this directory: " + reason));
  }
  return interactive::RunInteractive(&reading.observer());
}

// What goes to standard error once the console is given back, each line in its slot; what
// concerns the options file comes from what the run read of it.
run::StandardErrorLines LinesAfter(const run::RunEnd& end, const check::RunReading& reading) {
  run::StandardErrorLines lines;
  lines.host_reason = end.reason;
  lines.unfinished_rebuild = end.unfinished_rebuild;
  check::RunReading::Lines about_options = reading.LinesAfter(end.reported_code, end.reported_step);
  lines.options_pointer = std::move(about_options.pointer);
  lines.options_warnings = std::move(about_options.warnings);
  if (end.written) lines.closing_word = run::ClosingWord(*end.written);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  interactive::PrepareStandardStreams();
  CommandLine line = ReadCommandLine(interactive::CommandLineWords(argc, argv));
  if (!line.wrong.empty()) {
    interactive::WriteStandardError(run::StandardErrorLine(line.wrong + " (try --help)"));
    return run::kExitWrongCommandLine;
  }
  switch (line.action) {
    case Action::kHelp:
      return ShowOnStandardOutput(std::string(kUsageHead) + interactive::kKeysHelp + kUsageTail);
    case Action::kVersion:
      return ShowOnStandardOutput(std::string("morvantic (MORVANTIC) ") + kMorvanticVersion + "\n" +
                                  kVersionTail);
    case Action::kCheck:
      return RunCheck(line.file, line.strict);
    case Action::kRun:
      break;
  }
  check::RunReading reading;
  run::RunEnd end = RunHere(reading);
  std::string lines = LinesAfter(end, reading).Text(line.quiet);
  if (!lines.empty()) interactive::WriteStandardError(lines);
  interactive::GiveBackEndRequests();
  // The host's first request, whenever it came, the lines just written included, is how the
  // process ends: its caller asked for it and waits to see it.
  if (int host_signal = errortrap::EndRequestSignal(); host_signal != 0) {
    interactive::EndAsRequested(host_signal);
  }
  return run::ExitStatusOf(end);
}
