// MORVANTIC keeps the batch file AE.BAT: it shows an existing one and asks whether to keep it,
// or builds a new one from the options in DIVURAZ.OPT, one yes/no question per option. This is
// the start both platforms share: the command line, the check of an options file, answers
// given by name and saved, one run per directory, the lines for standard error and the exit
// status; what differs is behind "interactive.h".
#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/answers_file.h"
#include "answers/option_names.h"
#include "answers/pre_read.h"
#include "answers/print_host.h"
#include "check/held_file.h"
#include "check/options_check.h"
#include "console/front_end.h"
#include "console/keys.h"
#include "console/tone.h"
#include "dialogue/batch_review.h"
#include "dialogue/main_flow.h"
#include "dialogue/options_file.h"
#include "dialogue/steps.h"
#include "errortrap/end_request.h"
#include "interactive.h"
#include "platform/directory_lock.h"
#include "platform/output_writes.h"
#include "platform/whole_file.h"
#include "run/run_end.h"
#include "run/standard_error_line.h"
#include "version.h"

namespace {

constexpr const char kUsageHead[] =
    "Usage: morvantic [-q | --quiet] [--answers FILE] [--save-answers FILE]\n"
    "       morvantic [-q | --quiet] --print --answers FILE | -\n"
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
    "      --answers FILE\n"
    "                 answer the questions by the options' names, one NAME = yes or\n"
    "                 NAME = no a line (# begins a comment): an existing AE.BAT is\n"
    "                 answered N, and only the questions FILE does not name wait for\n"
    "                 a key\n"
    "      --save-answers FILE\n"
    "                 once a run has written AE.BAT, write the answers it was given\n"
    "                 to FILE in that form\n"
    "      --print    write the new AE.BAT to standard output (a file or a pipe)\n"
    "                 instead, touching nothing; FILE (- for standard input) must\n"
    "                 name every option\n"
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
    "  2  a wrong command line or answers file\n"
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
  bool strict = false;                 // --check fails on a warning too
  std::string file = "DIVURAZ.OPT";    // the file of --check
  std::optional<std::string> answers;  // the answers by name; "-": on standard input
  bool print = false;                  // the new AE.BAT goes to standard output
  std::optional<std::string> saved;    // where the answers of a run are saved
  std::string wrong;                   // why the command line is wrong; empty when it is not
};

// The options that go only with a run and take a file, as the next word or after a '='.
struct FileOption {
  std::string_view name;
  std::optional<std::string> CommandLine::*file;
};
constexpr FileOption kFileOptions[] = {
    {"--answers", &CommandLine::answers},
    {"--save-answers", &CommandLine::saved},
};

// What the options of a run ask for that cannot be.
std::string WrongForARun(const CommandLine& line) {
  if (line.answers == "-" && !line.print) {
    return "'--answers -' goes only with '--print': the keys come from standard input";
  }
  if (line.print && !line.answers) return "'--print' needs '--answers'";
  if (line.print && line.saved) return "'--save-answers' cannot be given with '--print'";
  if (line.saved == "-") return "'--save-answers' takes a file, not '-'";
  return "";
}

// Options may come in any order; the words that are not options are the file of --check,
// of which there is at most one. The first word that does not fit is the one blamed.
CommandLine ReadCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  std::optional<std::string_view> action_word;
  std::optional<std::string_view> run_word;  // the first option that goes only with a run
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    std::string_view word = words[at];
    if (options_ended || word == "-" || !word.starts_with("-")) {
      operands.push_back(word);
      continue;
    }
    std::string_view option = word.substr(0, word.find('='));
    const FileOption* file_option = nullptr;
    for (const FileOption& known : kFileOptions) {
      if (known.name == option) file_option = &known;
    }
    if (file_option != nullptr) {
      std::optional<std::string>& file = line.*(file_option->file);
      if (file) {
        line.wrong = "'" + std::string(option) + "' is given twice";
        return line;
      }
      std::optional<std::string_view> named;
      if (option.size() < word.size()) {
        named = word.substr(option.size() + 1);
      } else if (at + 1 < words.size()) {
        named = words[++at];
      }
      // An empty name is no file: the answers would be saved only after AE.BAT was replaced.
      if (!named || named->empty()) {
        line.wrong = "'" + std::string(option) + "' needs a file";
        return line;
      }
      file = std::string(*named);
      run_word = run_word.value_or(file_option->name);
      continue;
    }
    std::optional<Action> action;
    if (word == "--") {
      options_ended = true;
    } else if (word == "-q" || word == "--quiet") {
      line.quiet = true;
    } else if (word == "--strict") {
      line.strict = true;
    } else if (word == "--print") {
      line.print = true;
      run_word = run_word.value_or(word);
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
  if (run_word && action_word) {
    line.wrong =
        "'" + std::string(*run_word) + "' cannot be given with '" + std::string(*action_word) + "'";
    return line;
  }
  line.wrong = WrongForARun(line);
  if (!line.wrong.empty()) return line;
  std::size_t operands_taken = line.action == Action::kCheck ? 1 : 0;
  if (operands.size() > operands_taken) {
    line.wrong = "unexpected argument '" + std::string(operands[operands_taken]) + "'";
  } else if (!operands.empty()) {
    line.file = operands.front();
  }
  return line;
}

// Standard input as it is, to its end or until more than `most` bytes are read; none when it
// cannot be read.
std::optional<std::string> ReadStandardInput(
    std::size_t most = std::numeric_limits<std::size_t>::max()) {
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while (bytes.size() <= most && (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    bytes.append(buffer, got);
  }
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

// The options file of --check read from standard input is held whole: far more than any
// options file holds, and an input without end (a device, a pipe that never closes) is refused
// once this much is read instead of filling the memory.
constexpr std::size_t kMostCheckedInputBytes = std::size_t{64} << 20;

int RunCheck(const std::string& file, bool strict) {
  std::unique_ptr<textfile::HostFile> host;
  std::string name = file;
  if (file == "-") {
    std::optional<std::string> bytes = ReadStandardInput(kMostCheckedInputBytes);
    if (!bytes || bytes->size() > kMostCheckedInputBytes) {
      interactive::WriteStandardError(run::StandardErrorLine(
          bytes ? "standard input is longer than 64 MiB, which no options file needs"
                : "standard input cannot be read"));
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

// A run refused before it touches anything: its lines on standard error, and its status.
int Refuse(std::string_view lines, int status) {
  interactive::WriteStandardError(lines);
  return status;
}

// The run of --print: nothing shown and no key read, every question answered by name, the
// files on `host`, its reading of the options file observed by `options_observer`.
run::RunEnd RunUnseen(textfile::HostFile& host, dialogue::OptionsObserver* options_observer,
                      const dialogue::NamedAnswers& named) {
  console::FrontEnd nothing_shown;
  console::NoKeys no_keys;
  console::Clock clock;
  interactive::TakeEndRequests();
  return dialogue::RunProgram({&nothing_shown, &no_keys, &clock, &host}, options_observer, &named);
}

// The answers file of the command line, read whole and into answers, or the line that refuses
// it.
struct GivenAnswers {
  std::string shown;  // the file as the lines name it
  answers::AnswersRead read;
  std::string refusal;
};

// An answers file names at most the 50 options a run can ask, each on a line of a few hundred
// bytes: one longer than this is none, and one without end (a device, a pipe that never
// closes) is refused once this much of it is read instead of filling the memory.
constexpr std::size_t kMostAnswerBytes = std::size_t{1} << 20;

GivenAnswers ReadGivenAnswers(const std::string& file) {
  GivenAnswers given;
  given.shown = file == "-" ? kStandardInputName : file;
  std::string reason = "it cannot be read";
  std::optional<std::string> bytes = file == "-"
                                         ? ReadStandardInput(kMostAnswerBytes)
                                         : platform::ReadWholeFile(file, kMostAnswerBytes, reason);
  if (bytes && bytes->size() > kMostAnswerBytes) {
    bytes.reset();
    reason = "it is longer than 1 MiB, which no answers file needs";
  }
  if (!bytes) {
    given.refusal = run::StandardErrorLine(given.shown + ": cannot read the answers: " + reason);
    return given;
  }
  given.read = answers::ReadAnswers(*bytes);
  if (given.read.fault) {
    given.refusal =
        run::StandardErrorLine(given.shown + ":" + std::to_string(given.read.fault->line) + ": " +
                               given.read.fault->words);
  }
  return given;
}

// The run's own files, which the answers are never saved over.
constexpr std::string_view kRunFiles[] = {dialogue::kOptionsFileName, dialogue::kBatchFileName,
                                          dialogue::kBackupFileName, "AE.BAT.new"};

// What refuses a run's command line before anything is read: standard output on a terminal
// for --print, the answers saved over one of the run's files. Empty when nothing does.
std::string RefusalBeforeReading(const CommandLine& line) {
  if (line.print && interactive::StandardOutputIsTerminal()) {
    return run::StandardErrorLine(
        "'--print' writes the new AE.BAT to standard output, which is a terminal: send it to a "
        "file or a pipe");
  }
  for (std::string_view name : kRunFiles) {
    if (line.saved && platform::IsEntryHere(*line.saved, name)) {
      return run::StandardErrorLine("the answers cannot be saved as '" + *line.saved +
                                    "': that is " + std::string(name) + " (name another file)");
    }
  }
  return "";
}

// Two runs in one directory would delete or rename each other's AE.BAT, so no run that may
// change it goes on without the lock. Empty when it is taken.
std::string LockRefusal() {
  std::string reason;
  switch (platform::LockCurrentDirectory(reason)) {
    case platform::DirectoryLock::kTaken:
      return "";
    case platform::DirectoryLock::kHeldByAnother:
      return run::StandardErrorLine("another run is using AE.BAT in this directory");
    case platform::DirectoryLock::kUnavailable:
      break;
  }
  return run::StandardErrorLine("cannot lock this directory: " + reason);
}

// What goes to standard error once the console is given back, each line in its slot; what
// concerns the options file comes from what the run read of it. A run that printed its new
// AE.BAT wrote none, and says nothing of it.
run::StandardErrorLines LinesAfter(const run::RunEnd& end, const check::RunReading& reading,
                                   bool printed) {
  run::StandardErrorLines lines;
  lines.host_reason = end.reason;
  lines.unfinished_rebuild = end.unfinished_rebuild;
  check::RunReading::Lines about_options = reading.LinesAfter(end.reported_code, end.reported_step);
  lines.options_pointer = std::move(about_options.pointer);
  lines.options_warnings = std::move(about_options.warnings);
  if (end.written && !printed) lines.closing_word = run::ClosingWord(*end.written);
  return lines;
}

// The run, with what it was given by name: refused before it touches anything, or run on the
// display and keys at hand (or, printing, on none), its new AE.BAT shown or its answers saved
// once it is whole, then the lines for standard error and the end as the run ended.
int RunHere(const CommandLine& line) {
  if (std::string refusal = RefusalBeforeReading(line); !refusal.empty()) {
    return Refuse(refusal, run::kExitWrongCommandLine);
  }
  std::optional<GivenAnswers> given;
  if (line.answers) {
    given = ReadGivenAnswers(*line.answers);
    if (!given->refusal.empty()) return Refuse(given->refusal, run::kExitWrongCommandLine);
  }
  // A print changes nothing, so it needs no lock.
  if (!line.print) {
    if (std::string refusal = LockRefusal(); !refusal.empty()) {
      return Refuse(refusal, run::kExitCouldNotStart);
    }
  }
  std::unique_ptr<textfile::HostFile> host;
  answers::PreRead before;
  if (line.answers || line.saved) {
    host = interactive::MakeHostFile();
    before = answers::ReadBeforeTheRun(
        *host, {given ? given->shown : "", given ? &given->read.answers : nullptr, line.print,
                line.saved.value_or("")});
    if (before.refusal != 0) return Refuse(before.lines, before.refusal);
  }

  check::RunReading reading;
  std::optional<answers::PrintHost> printing;
  run::RunEnd end;
  if (line.print) {
    end = RunUnseen(printing.emplace(*host, dialogue::kBatchFileName), &reading.observer(),
                    before.named);
  } else {
    end = interactive::RunInteractive(&reading.observer(), line.answers ? &before.named : nullptr);
  }
  // What fails once the run is done fails the command: the new AE.BAT not shown, or the answers
  // not saved beside the new AE.BAT.
  bool failed_after = false;
  std::string after;
  if (printing && printing->Whole() && !interactive::WriteStandardOutput(*printing->Whole())) {
    failed_after = true;
    after += run::OutputLostLine("standard output", platform::LastWriteFailure().reason);
  }
  if (line.saved && end.written) {
    std::string why = platform::ReplaceWholeFile(*line.saved, answers::SavedAnswers(end.answered));
    if (!why.empty()) {
      failed_after = true;
      after += run::StandardErrorLine("the answers are not saved: " + why);
    }
  }
  std::string lines = LinesAfter(end, reading, line.print).Text(line.quiet) + after;
  if (!lines.empty()) interactive::WriteStandardError(lines);
  interactive::GiveBackEndRequests();
  // The host's first request, whenever it came, the lines just written included, is how the
  // process ends: its caller asked for it and waits to see it.
  if (int host_signal = errortrap::EndRequestSignal(); host_signal != 0) {
    interactive::EndAsRequested(host_signal);
  }
  return failed_after ? run::kExitFailed : run::ExitStatusOf(end);
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before any descriptor is opened or any line written.
  CommandLine line = ReadCommandLine(interactive::CommandLineWords(argc, argv));
  // A transcript is a record the caller may refuse; the text of --help, --version, --check and
  // --print is what was asked for, and one sent nowhere is lost.
  interactive::PrepareStandardStreams(line.action != Action::kRun || line.print);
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
  return RunHere(line);
}
