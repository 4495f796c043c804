// The POSIX and the Windows programs on the same cases, keys on a pipe: the transcripts, the
// standard error (but for the system's own words for a failure), the exit statuses and every
// file each run leaves must be the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/project_files.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::RunIn;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;

struct Case {
  const char* what;
  std::optional<std::string> batch;    // AE.BAT before the run
  std::optional<std::string> backup;   // AE.BAK before the run
  std::optional<std::string> options;  // DIVURAZ.OPT
  std::string keys;
  bool protect_batch = false;
  bool protect_backup = false;
  bool batch_is_directory = false;
};

// Standard error without the system's own reason, which is each system's own text, in the line
// that gives it (lines that tell where AE.BAT stands may follow).
std::string WithoutReason(const std::string& errors) {
  std::size_t place = errors.rfind(" (error ");
  std::size_t reason = place == std::string::npos ? place : errors.rfind(": ", place);
  if (reason == std::string::npos) return errors;
  return errors.substr(0, reason) + errors.substr(place);
}

// Every code page 437 code but the line ends and the Ctrl-Z, as one line of AE.BAT.
std::string AllCodes() {
  std::string line;
  for (int code = 0; code < 256; ++code) {
    if (code != 10 && code != 13 && code != 26) line += static_cast<char>(code);
  }
  return line;
}

struct Left {
  RunResult run;
  std::vector<std::string> names;
  std::optional<std::string> batch;
  std::optional<std::string> backup;
};

Left RunCase(const Case& c, const std::string& program) {
  ScratchDir dir;
  if (c.batch) dir.Write("AE.BAT", *c.batch);
  if (c.backup) dir.Write("AE.BAK", *c.backup);
  if (c.options) dir.Write("DIVURAZ.OPT", *c.options);
  if (c.protect_batch) dir.ProtectAgainstWriting("AE.BAT");
  if (c.protect_backup) dir.ProtectAgainstWriting("AE.BAK");
  if (c.batch_is_directory) std::filesystem::create_directory(dir.path() / "AE.BAT");
  Left left;
  left.run = RunIn(dir, program, RunOptions{c.keys, {}, 0, std::chrono::seconds{60}});
  left.names = dir.Names();
  if (!c.batch_is_directory) left.batch = dir.Read("AE.BAT");
  left.backup = dir.Read("AE.BAK");
  return left;
}

TEST(SameBytes, ThePosixAndTheWindowsProgramsLeaveTheSameTranscriptsFilesAndStatuses) {
  const std::string old_batch = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";
  const std::string one_option = DosLines({"1", "a mouse", "1", "MOUSE"});
  const Case kCases[] = {
      {"the worked example", std::nullopt, std::nullopt, ExampleOptions(), "yny"},
      {"kept", old_batch, std::nullopt, ExampleOptions(), "Y"},
      {"declined and backed up", old_batch, "older", ExampleOptions(), "nnNn"},
      {"empty batch file", "", std::nullopt, one_option, "y"},
      {"no options file", std::nullopt, std::nullopt, std::nullopt, ""},
      {"options file too short", std::nullopt, std::nullopt, DosLines({"2", "one"}), "y"},
      {"fifty-one options", std::nullopt, std::nullopt, DosLines({"51"}), ""},
      {"rejected keys", std::nullopt, std::nullopt, one_option, std::string("x\r\0H\x03\x07y", 7)},
      {"keys used up", std::nullopt, std::nullopt, ExampleOptions(), "y"},
      {"every code as a glyph",
       DosLines({AllCodes(),
                 "\t\x0c"
                 "after"}),
       std::nullopt, ExampleOptions(), "Y"},
      {"protected batch file declined", old_batch, std::nullopt, one_option, "n", true},
      {"declined with a protected backup", old_batch, "older", one_option, "n", false, true},
      {"a directory named AE.BAT", std::nullopt, std::nullopt, one_option, "y", false, false, true},
  };
  for (const Case& c : kCases) {
    Left posix = RunCase(c, MORVANTIC_POSIX_EXE);
    Left windows = RunCase(c, testing_support::MorvanticPath());
    EXPECT_FALSE(windows.run.timed_out) << c.what;
    EXPECT_EQ(windows.run.transcript, posix.run.transcript) << c.what;
    EXPECT_EQ(WithoutReason(windows.run.errors), WithoutReason(posix.run.errors)) << c.what;
    EXPECT_EQ(windows.run.exit_status, posix.run.exit_status) << c.what;
    EXPECT_EQ(windows.names, posix.names) << c.what;
    EXPECT_EQ(windows.batch, posix.batch) << c.what;
    EXPECT_EQ(windows.backup, posix.backup) << c.what;
  }
}

// The check of a file named outside any one code page: the name reaches the system whole, and
// the listing and the diagnostics name it as the POSIX program does. A name that is not there
// is said to be missing in the same words.
TEST(SameBytes, TheCheckOfAFileWhoseNameIsNotAscii) {
  for (const char* name : {"café.opt", "ωμέγα.opt", "日本.opt"}) {
    Left both[2];
    const std::string programs[2] = {MORVANTIC_POSIX_EXE, testing_support::MorvanticPath()};
    for (int at = 0; at < 2; ++at) {
      ScratchDir dir;
      dir.Write(name, DosLines({"1", "a mouse", "1", "MOUSE", ""}));
      both[at].run = RunIn(dir, programs[at], RunOptions{.keys = "", .args = {"--check", name}});
      RunResult missing =
          RunIn(dir, programs[at], RunOptions{.keys = "", .args = {"--check", "nö.opt"}});
      both[at].run.errors += missing.errors;
    }
    EXPECT_EQ(both[1].run.transcript, both[0].run.transcript) << name;
    EXPECT_EQ(both[1].run.errors, both[0].run.errors) << name;
    EXPECT_EQ(both[1].run.exit_status, 0) << name;
    EXPECT_TRUE(both[1].run.transcript.starts_with(std::string(name) + ": 1 option"))
        << both[1].run.transcript;
  }
}

}  // namespace
