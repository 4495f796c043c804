// Answers given by name (--answers), the new AE.BAT shown instead of written (--print), and the
// answers of a run saved (--save-answers), on the built program with pipes: a run answered by
// name is the run answered by the same keys, a print touches nothing, and every refusal comes
// before anything is touched.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "check/held_file.h"
#include "check/options_check.h"
#include "console/code_page.h"
#include "support/dos_text.h"
#include "support/options_writer.h"
#include "support/program_run.h"
#include "support/project_files.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::SystemReason;
using testing_support::WrittenFile;

// What a directory holds: each name with its bytes.
using Listing = std::vector<std::pair<std::string, std::string>>;

Listing ListingOf(const ScratchDir& dir) {
  Listing listing;
  for (const std::string& name : dir.Names()) {
    listing.emplace_back(name, dir.Read(name).value_or("(no file)"));
  }
  return listing;
}

RunResult Morvantic(const ScratchDir& dir, std::vector<std::string> args, std::string keys = "") {
  RunOptions options;
  options.args = std::move(args);
  options.keys = std::move(keys);
  return RunMorvantic(dir, options);
}

const std::string kOldBatch = WrittenFile({"ECHO OFF", "PATH C:\\OLD", "CLS"});
const std::string kExampleAnswers =
    "a standard prompt = yes\na search path = no\nthe serial printer = yes\n";

// The lines on standard error but the word at the end, which a print does not say.
std::string WithoutClosingWord(const std::string& errors) {
  const std::string word = "morvantic: wrote AE.BAT: ";
  std::size_t at = errors.find(word);
  return at == std::string::npos ? errors : errors.substr(0, at);
}

// --- Answers by name against keys, over generated options files.

constexpr unsigned kSeed = testing_support::OptionsWriter::kSeed + 27;
constexpr int kFiles = 100;
constexpr int kShards = 10;

const std::vector<std::string>& GeneratedFiles() {
  static const std::vector<std::string> files =
      testing_support::OptionsWriter::Files(kSeed, kFiles);
  return files;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether a line of an answers file can name the option `name` among `names` by its bytes.
bool Nameable(const std::vector<std::string>& names, const std::string& name) {
  if (name.find_first_of("\r\n") != std::string::npos || name.starts_with('#')) return false;
  if (!name.empty() && (IsBlank(name.front()) || IsBlank(name.back()))) return false;
  return std::count(names.begin(), names.end(), name) == 1;
}

// The answers of one case: the file that names most options, written as people write it, and
// the keys that answer the same, all of them or only those the file does not name.
struct Answering {
  std::string file;
  std::string every_key;
  std::string unnamed_keys;
  bool all_named = true;
};

Answering AnswersFor(const std::vector<std::string>& names, std::mt19937& random) {
  auto pick = [&random](int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(random);
  };
  Answering answering;
  const char* end = pick(3) == 0 ? "\r\n" : "\n";
  if (pick(4) == 0) answering.file += "\xEF\xBB\xBF";
  answering.file += std::string("# answers by name") + end;
  const char* kWords[][4] = {{"yes", "y", "YES", "Y"}, {"no", "n", "No", "N"}};
  for (const std::string& name : names) {
    bool yes = pick(2) == 0;
    std::string key = yes ? "y" : "n";
    answering.every_key += key;
    if (!Nameable(names, name) || pick(5) == 0) {
      answering.unnamed_keys += key;
      answering.all_named = false;
      continue;
    }
    if (pick(4) == 0) answering.file += std::string(pick(2) == 0 ? "" : "  ") + end;
    // Some names as their glyphs, as a file saved by a run holds them.
    std::string written = pick(2) == 0 ? console::GlyphsUtf8(name) : name;
    const char* blanks = pick(2) == 0 ? " " : "\t ";
    answering.file += written + blanks + "=" + blanks + kWords[yes ? 0 : 1][pick(4)] + end;
  }
  return answering;
}

// The options file as the run reads it: its names once all are read, and whether it fails.
check::CheckReport Checked(const std::string& options) {
  check::HeldFile held("DIVURAZ.OPT", options);
  return check::CheckOptionsFile("DIVURAZ.OPT", held);
}

class AnswersAgainstKeys : public ::testing::TestWithParam<int> {};

// The same answers typed as lower-case keys (an old file first declined with n) and given by
// name write the same AE.BAT, AE.BAK, transcript, standard error and status; a print shows the
// same bytes and leaves its directory as it was. A file the run would not finish refuses the
// run given answers before it touches anything.
TEST_P(AnswersAgainstKeys, AnsweredByNameIsAnsweredByKeys) {
  std::mt19937 random(kSeed + static_cast<unsigned>(GetParam()));
  for (int at = GetParam(); at < kFiles; at += kShards) {
    const std::string& options = GeneratedFiles()[static_cast<std::size_t>(at)];
    check::CheckReport report = Checked(options);
    const std::vector<std::string> names = report.option_names.value_or(std::vector<std::string>{});
    Answering answering = AnswersFor(names, random);
    for (bool old : {false, true}) {
      const std::string what = "file " + std::to_string(at) + (old ? " with an old AE.BAT" : "");
      auto make = [&](const ScratchDir& dir) {
        dir.Write("DIVURAZ.OPT", options);
        dir.Write("answers.txt", answering.file);
        if (old) dir.Write("AE.BAT", kOldBatch);
      };
      ScratchDir named, printed;
      make(named);
      make(printed);
      const Listing before = ListingOf(printed);
      RunResult by_name = Morvantic(named, {"--answers", "answers.txt"}, answering.unnamed_keys);
      RunResult print = Morvantic(printed, {"--print", "--answers", "answers.txt"});
      EXPECT_EQ(ListingOf(printed), before) << what;
      if (report.failure) {
        EXPECT_EQ(by_name.exit_status, 1) << what << "\n" << by_name.errors;
        EXPECT_TRUE(by_name.errors.starts_with("morvantic: DIVURAZ.OPT: the run would end with"))
            << what << "\n"
            << by_name.errors;
        EXPECT_EQ(by_name.transcript, "") << what;
        EXPECT_EQ(ListingOf(named), before) << what;
        EXPECT_EQ(print.exit_status, answering.all_named ? 1 : 2) << what << "\n" << print.errors;
        EXPECT_EQ(print.transcript, "") << what;
        continue;
      }
      ScratchDir typed;
      make(typed);
      RunResult by_keys = Morvantic(typed, {}, (old ? "n" : "") + answering.every_key);
      EXPECT_EQ(by_name.exit_status, by_keys.exit_status) << what;
      EXPECT_EQ(by_name.transcript, by_keys.transcript) << what;
      EXPECT_EQ(by_name.errors, by_keys.errors) << what;
      EXPECT_EQ(ListingOf(named), ListingOf(typed)) << what;
      if (!answering.all_named) {
        EXPECT_EQ(print.exit_status, 2) << what << "\n" << print.errors;
        EXPECT_TRUE(print.errors.starts_with("morvantic: answers.txt: no answer for option "))
            << what << "\n"
            << print.errors;
        continue;
      }
      EXPECT_EQ(print.exit_status, by_keys.exit_status) << what << "\n" << print.errors;
      EXPECT_EQ(print.transcript, typed.Read("AE.BAT").value_or("")) << what;
      EXPECT_EQ(print.errors, WithoutClosingWord(by_keys.errors)) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, AnswersAgainstKeys, ::testing::Range(0, kShards));

// --- Refusals.

// Each refusal, in the order they come: the command line, the answers file, then what the
// options file says; its status and its one line (two where the options file would end the
// run), and the directory, an older AE.BAK in it, as it was.
TEST(AnswersRefusal, EachComesBeforeAnythingIsTouched) {
  const std::string kOptions = ExampleOptions();
  const std::string kShort = DosLines({"2", "a standard prompt", "a search path", "1"});
  const std::string kLeadingBlank = DosLines({"2", "\" lead\"", "plain", "0", "0"});
  const std::string kTwice = DosLines({"2", "same", "same", "0", "0"});
  const std::string kOneAnswer = "a standard prompt = y\n";
  const std::string kNotFound = SystemReason("No such file or directory", "File not found");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string answers;  // answers.txt
    std::string options;
    std::string keys;
    int status;
    std::string errors;
    const char* link_to_backup = nullptr;  // the name of a symbolic link to AE.BAK, if any
  } kCases[] = {
      {"--answers alone",
       {"--answers"},
       kExampleAnswers,
       kOptions,
       "",
       2,
       "morvantic: '--answers' needs a file (try --help)\n"},
      // An empty name names no file, least of all one to save to once AE.BAT is replaced.
      {"--save-answers with an empty name",
       {"--save-answers="},
       "",
       kOptions,
       "nyny",
       2,
       "morvantic: '--save-answers' needs a file (try --help)\n"},
      {"--answers with an empty name",
       {"--answers", ""},
       kExampleAnswers,
       kOptions,
       "",
       2,
       "morvantic: '--answers' needs a file (try --help)\n"},
      {"--answers twice",
       {"--answers", "answers.txt", "--answers=answers.txt"},
       kExampleAnswers,
       kOptions,
       "",
       2,
       "morvantic: '--answers' is given twice (try --help)\n"},
      {"keys and answers on standard input",
       {"--answers", "-"},
       "",
       kOptions,
       kExampleAnswers,
       2,
       "morvantic: '--answers -' goes only with '--print': the keys come from standard input "
       "(try --help)\n"},
      {"--print alone",
       {"--print"},
       "",
       kOptions,
       "",
       2,
       "morvantic: '--print' needs '--answers' (try --help)\n"},
      {"--print saving",
       {"--print", "--answers", "answers.txt", "--save-answers", "saved.txt"},
       kExampleAnswers,
       kOptions,
       "",
       2,
       "morvantic: '--save-answers' cannot be given with '--print' (try --help)\n"},
      {"saved to standard output",
       {"--save-answers", "-"},
       "",
       kOptions,
       "",
       2,
       "morvantic: '--save-answers' takes a file, not '-' (try --help)\n"},
      {"with --check",
       {"--check", "--answers", "answers.txt"},
       kExampleAnswers,
       kOptions,
       "",
       2,
       "morvantic: '--answers' cannot be given with '--check' (try --help)\n"},
      {"with --help",
       {"--print", "--help"},
       "",
       kOptions,
       "",
       2,
       "morvantic: '--print' cannot be given with '--help' (try --help)\n"},
      {"saved as AE.BAT",
       {"--save-answers", "AE.BAT"},
       "",
       kOptions,
       "nyny",
       2,
       "morvantic: the answers cannot be saved as 'AE.BAT': that is AE.BAT (name another "
       "file)\n"},
      {"saved as AE.BAK",
       {"--save-answers", "./AE.BAK"},
       "",
       kOptions,
       "nyny",
       2,
       "morvantic: the answers cannot be saved as './AE.BAK': that is AE.BAK (name another "
       "file)\n"},
      {"saved as AE.BAK in other letters",
       {"--save-answers", "ae.bak"},
       "",
       kOptions,
       "nyny",
       2,
       "morvantic: the answers cannot be saved as 'ae.bak': that is AE.BAK (name another "
       "file)\n"},
      {"saved as the options file",
       {"--save-answers=./DIVURAZ.OPT"},
       "",
       kOptions,
       "",
       2,
       "morvantic: the answers cannot be saved as './DIVURAZ.OPT': that is DIVURAZ.OPT "
       "(name another file)\n"},
      {"saved through a link to AE.BAK",
       {"--save-answers", "mine.txt"},
       "",
       kOptions,
       "nyny",
       2,
       "morvantic: the answers cannot be saved as 'mine.txt': that is AE.BAK (name another "
       "file)\n",
       "mine.txt"},
      {"saved as the unfinished AE.BAT",
       {"--save-answers", "AE.BAT.new"},
       "",
       kOptions,
       "",
       2,
       "morvantic: the answers cannot be saved as 'AE.BAT.new': that is AE.BAT.new (name "
       "another file)\n"},
      {"an answers file that is not there",
       {"--answers", "gone.txt"},
       "",
       kOptions,
       "",
       2,
       "morvantic: gone.txt: cannot read the answers: " + kNotFound + "\n"},
      {"an answers file too long to be one",
       {"--answers", "answers.txt"},
       std::string((std::size_t{1} << 20) + 1, '#'),
       kOptions,
       "",
       2,
       "morvantic: answers.txt: cannot read the answers: it is longer than 1 MiB, which no "
       "answers file needs\n"},
      {"a line without '='",
       {"--answers", "answers.txt"},
       "# mine\r\n\r\na search path\r\n",
       kOptions,
       "",
       2,
       "morvantic: answers.txt:3: 'a search path' is no answer: write NAME = yes or NAME = "
       "no\n"},
      {"an answer that is none",
       {"--answers", "answers.txt"},
       "a search path = \x1b[2J\n",
       kOptions,
       "",
       2,
       "morvantic: answers.txt:1: 'a search path' is answered '\\e[2J': the answer is yes, no, "
       "y or n\n"},
      {"two answers to one name",
       {"--answers", "answers.txt"},
       "a search path = yes\na search path = n\n",
       kOptions,
       "",
       2,
       "morvantic: answers.txt:2: 'a search path' is answered no here but yes on line 1\n"},
      // The answers file is refused before the options file is read.
      {"a wrong line and no options file",
       {"--answers", "answers.txt"},
       "x\n",
       "",
       "",
       2,
       "morvantic: answers.txt:1: 'x' is no answer: write NAME = yes or NAME = no\n"},
      {"a name that no option has",
       {"--answers", "answers.txt"},
       "a standard prompt = y\na serial printer = n\n",
       kOptions,
       "",
       2,
       "morvantic: answers.txt:2: no option of DIVURAZ.OPT is named 'a serial printer'\n"},
      {"a name that two options have",
       {"--answers", "answers.txt"},
       "same = y\n",
       kTwice,
       "",
       2,
       "morvantic: answers.txt:1: 'same' names options 1 and 2 of DIVURAZ.OPT\n"},
      {"a print that would ask",
       {"--print", "--answers", "answers.txt"},
       kOneAnswer,
       kOptions,
       "",
       2,
       "morvantic: answers.txt: no answer for option 2 of DIVURAZ.OPT, 'a search path': "
       "--print asks no question\n"},
      {"a name that the file cannot save",
       {"--save-answers", "saved.txt"},
       "",
       kLeadingBlank,
       "nyy",
       2,
       "morvantic: saved.txt: option 1 of DIVURAZ.OPT, ' lead', cannot be saved by name: its "
       "line would read back as 'lead', the name of no option\n"},
      {"a name quoted across lines",
       {"--save-answers", "saved.txt"},
       "",
       DosLines({"1", "\"two", "lines\"", "1", "X"}),
       "ny",
       2,
       "morvantic: saved.txt: option 1 of DIVURAZ.OPT, 'two♪◙lines', cannot be saved by name: it "
       "holds a line end\n"},
      {"names that the file cannot tell apart",
       {"--save-answers", "saved.txt"},
       "",
       kTwice,
       "nyy",
       2,
       "morvantic: saved.txt: option 1 of DIVURAZ.OPT, 'same', cannot be saved by name: its line "
       "would read back as the name of option 2\n"},
      // An options file with which the run would not finish.
      {"no options file",
       {"--answers", "answers.txt"},
       kOneAnswer,
       "",
       "nyy",
       1,
       "morvantic: DIVURAZ.OPT: the run would end with error 53 (File not found) at step 2580\n"
       "morvantic: DIVURAZ.OPT: the file does not exist (run morvantic --check)\n"},
      {"a short options file",
       {"--answers", "answers.txt"},
       kOneAnswer,
       kShort,
       "nyy",
       1,
       "morvantic: DIVURAZ.OPT: the run would end with error 62 (Input past end) at step 2740\n"
       "morvantic: DIVURAZ.OPT:5:1: the file ends before option 2's command lines (run "
       "morvantic --check)\n"},
      {"saving from a short options file",
       {"--save-answers", "saved.txt"},
       "",
       kShort,
       "nyy",
       1,
       "morvantic: DIVURAZ.OPT: the run would end with error 62 (Input past end) at step 2740\n"
       "morvantic: DIVURAZ.OPT:5:1: the file ends before option 2's command lines (run "
       "morvantic --check)\n"},
      {"a print of a short options file",
       {"--print", "--answers", "answers.txt"},
       "a standard prompt = y\na search path = n\n",
       kShort,
       "",
       1,
       "morvantic: DIVURAZ.OPT: the run would end with error 62 (Input past end) at step 2740\n"
       "morvantic: DIVURAZ.OPT:5:1: the file ends before option 2's command lines (run "
       "morvantic --check)\n"},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    dir.Write("AE.BAT", kOldBatch);
    dir.Write("AE.BAK", "an older backup");
    if (c.link_to_backup != nullptr) {
      std::filesystem::create_symlink("AE.BAK", dir.path() / c.link_to_backup);
    }
    if (!c.options.empty()) dir.Write("DIVURAZ.OPT", c.options);
    if (!c.answers.empty()) dir.Write("answers.txt", c.answers);
    const Listing before = ListingOf(dir);
    RunResult run = Morvantic(dir, c.args, c.keys);
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    EXPECT_EQ(run.transcript, "") << c.what;
    EXPECT_EQ(ListingOf(dir), before) << c.what;
  }
}

// --- Saved answers.

// The answers of a run, typed, saved by name; read back after two options changed places,
// they answer each option as before, and are saved again in the new order.
TEST(SavedAnswers, ReadBackInTheOrderOfTheOptionsFile) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  RunResult typed = Morvantic(dir, {"--save-answers", "saved.txt"}, "yny");
  ASSERT_EQ(typed.exit_status, 0) << typed.errors;
  EXPECT_EQ(dir.Read("saved.txt"), kExampleAnswers);

  // The serial printer first, the standard prompt last, each with its group.
  dir.Write("DIVURAZ.OPT", DosLines({"3", "the serial printer", "a search path",
                                     "a standard prompt", "2", "\"MODE COM1:1200,N,8,1\"",
                                     "MODE LPT1:=COM1", "1", "PATH C:\\UTIL", "1", "PROMPT $P$G"}));
  RunResult named = Morvantic(dir, {"--answers", "saved.txt", "--save-answers", "again.txt"});
  ASSERT_EQ(named.exit_status, 0) << named.errors;
  EXPECT_EQ(dir.Read("again.txt"),
            "the serial printer = yes\na search path = no\na standard prompt = yes\n");
  EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "MODE COM1:1200,N,8,1", "MODE LPT1:=COM1",
                                             "PROMPT $P$G", "CLS"}));
  EXPECT_EQ(named.errors,
            "morvantic: wrote AE.BAT: 5 lines from 2 of 3 options; the old one is now AE.BAK\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAK", "AE.BAT", "DIVURAZ.OPT", "again.txt",
                                                   "saved.txt"}));
}

// Answers that cannot be saved leave the new AE.BAT in place, with one line and status 1; a
// run that writes no AE.BAT saves nothing.
TEST(SavedAnswers, AFailureKeepsTheNewBatchFile) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  RunResult run = Morvantic(dir, {"--save-answers", "none/saved.txt"}, "yny");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.errors,
            "morvantic: wrote AE.BAT: 5 lines from 2 of 3 options; there was none before\n"
            "morvantic: the answers are not saved: cannot create none/saved.txt.new: " +
                SystemReason("No such file or directory", "Path not found") + "\n");
  EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "PROMPT $P$G", "MODE COM1:1200,N,8,1",
                                             "MODE LPT1:=COM1", "CLS"}));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));

  RunResult kept = Morvantic(dir, {"--save-answers", "saved.txt"}, "y");
  EXPECT_EQ(kept.exit_status, 0) << kept.errors;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
}

// --- Print.

// The answers may come on standard input for a print, which reads no key; the bytes are the
// file's, CR LF, the byte 26 and the filler.
TEST(Print, TakesTheAnswersFromStandardInput) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  dir.Write("AE.BAT", kOldBatch);
  RunResult run = Morvantic(dir, {"-q", "--print", "--answers", "-"}, kExampleAnswers);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.transcript, WrittenFile({"ECHO OFF", "PROMPT $P$G", "MODE COM1:1200,N,8,1",
                                         "MODE LPT1:=COM1", "CLS"}));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
}

// A name outside ASCII, written in UTF-8 as an editor saves it, answers the option whose name
// the options file holds in code page 437; the files have such names too.
TEST(Print, AUtf8NameAnswersItsCodePage437Option) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT",
            DosLines({"2", "Men\x81 f\x81r G\x84ste", "Caf\x82", "1", "MENU", "1", "CAFE"}));
  dir.Write("antwörter.txt", "\xEF\xBB\xBFMenü für Gäste = ja\r\n");
  RunResult wrong = Morvantic(dir, {"--answers", "antwörter.txt"});
  EXPECT_EQ(wrong.exit_status, 2);
  EXPECT_EQ(wrong.errors,
            "morvantic: antwörter.txt:1: 'Menü für Gäste' is answered 'ja': the answer is yes, no, "
            "y or n\n");
  dir.Write("antwörter.txt", "\xEF\xBB\xBFMenü für Gäste = yes\r\nCafé = no\r\n");
  RunResult print = Morvantic(dir, {"--print", "--answers", "antwörter.txt"});
  EXPECT_EQ(print.exit_status, 0) << print.errors;
  EXPECT_EQ(print.transcript, WrittenFile({"ECHO OFF", "MENU", "CLS"}));
  RunResult run =
      Morvantic(dir, {"--answers", "antwörter.txt", "--save-answers", "gespeichert·ω.txt"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(dir.Read("AE.BAT"), print.transcript);
  EXPECT_EQ(dir.Read("gespeichert·ω.txt"), "Menü für Gäste = yes\nCafé = no\n");
}

// A print whose standard output takes nothing, or is closed, fails with the reason, and still
// touches nothing; so does a run answered by name whose transcript takes nothing, as the same
// run answered by keys does, though no question waits for a key.
TEST(Print, AnOutputThatCannotBeWrittenFailsTheCommand) {
  const std::string kFull = SystemReason("No space left on device", "Disk full");
  const struct {
    const char* output_to;
    std::vector<std::string> args;
    std::string errors;
  } kCases[] = {
      {">/dev/full", {"--print"}, "morvantic: cannot write standard output: " + kFull + "\n"},
      {">&-",
       {"--print"},
       "morvantic: cannot write standard output: " +
           SystemReason("Bad file descriptor", "Invalid handle") + "\n"},
      {">/dev/full",
       {"--save-answers", "saved.txt"},
       "morvantic: cannot write the transcript: " + kFull + "\nmorvantic: no AE.BAT was written\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.output_to + (" " + c.args.front()));
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", ExampleOptions());
    dir.Write("answers.txt", kExampleAnswers);
    const Listing before = ListingOf(dir);
    RunOptions options;
    options.args = {"-c", std::string(R"(exec "$0" "$@" )") + c.output_to,
                    testing_support::MorvanticPath(), "--answers", "answers.txt"};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    RunResult run = testing_support::RunIn(dir, "/bin/sh", options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(ListingOf(dir), before);
  }
}

}  // namespace
