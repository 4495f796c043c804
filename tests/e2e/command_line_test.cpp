// The program's contract with a shell: its arguments, its first screen and its exit status,
// checked on the real executable with keys on a pipe and the transcript on a pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/project_files.h"
#include "version.h"

namespace {

using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::ScratchDir;

// What --version shows, in the usual form: the name, the package and the version, then the
// copyright.
const std::string kVersionText = std::string("morvantic (MORVANTIC) ") + kMorvanticVersion +
                                 "\n"
                                 "Copyright 2026 the MORVANTIC authors\n"
                                 "No licence is granted yet.\n";

RunOptions WithArgs(std::vector<std::string> args) {
  RunOptions options;
  options.args = std::move(args);
  return options;
}

TEST(CommandLine, BannerComesFirstInAnEmptyDirectory) {
  ScratchDir dir;
  auto run = RunMorvantic(dir, "");
  const std::string banner =
      "MORVANTIC\n"
      "\n"
      "Version 1.0 of 5/26/85\n"
      "Version 2.0 of 8/16/85 (current)\n"
      "\n";
  EXPECT_EQ(run.transcript.substr(0, banner.size()), banner);
  // No options file: the fatal message and its stop, which is not a success, and nothing
  // left behind.
  EXPECT_EQ(run.errors, "morvantic: no AE.BAT was written\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(CommandLine, HelpAndVersionExitZeroWithoutTouchingFiles) {
  ScratchDir dir;
  auto help = RunMorvantic(dir, WithArgs({"--help"}));
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.transcript.find("AE.BAT"), std::string::npos);
  EXPECT_NE(help.transcript.find("DIVURAZ.OPT"), std::string::npos);
  auto version = RunMorvantic(dir, WithArgs({"--version"}));
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.transcript, kVersionText);
  EXPECT_TRUE(dir.Names().empty());
}

// The usage fits the smallest terminal the program draws on with 80 columns: no line wraps.
TEST(CommandLine, TheHelpFitsIn80Columns) {
  ScratchDir dir;
  auto help = RunMorvantic(dir, WithArgs({"--help"}));
  ASSERT_EQ(help.exit_status, 0);
  ASSERT_TRUE(help.transcript.ends_with('\n'));
  std::istringstream lines(help.transcript);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// The manual page is written by hand: its header must follow the project's version.
TEST(CommandLine, TheManualPageNamesTheVersion) {
  std::ifstream in(testing_support::SourcePath("doc/morvantic.1"));
  std::string header;
  std::getline(in, header);
  EXPECT_NE(header.find(std::string("\"MORVANTIC ") + kMorvanticVersion + "\""), std::string::npos)
      << header;
}

// Options in any order, -- ending them; the one word a wrong command line blames is the first
// that does not fit. Nothing is touched in the directory either way.
TEST(CommandLine, TheTableOfArguments) {
  const std::string usage = "Usage: morvantic";
  const struct {
    std::vector<std::string> args;
    std::string keys;  // standard input
    int status;
    std::string transcript;  // the start of standard output
    std::string errors;
  } kCases[] = {
      {{"-h"}, "", 0, usage, ""},
      {{"--help"}, "", 0, usage, ""},
      {{"-q", "--help"}, "", 0, usage, ""},
      {{"-V"}, "", 0, kVersionText, ""},
      {{"--version"}, "", 0, kVersionText, ""},
      {{"--check", "-"},
       "1\r\nx\r\n1\r\nY\r\n\x1a",
       0,
       "<stdin>: 1 option\noption 1: Do you want x? \n  <stdin>:4: Y\n",
       ""},
      {{"--check", "--", "-q"}, "", 1, "", "-q: error: the file does not exist"},
      {{"--help", "extra"}, "", 2, "", "morvantic: unexpected argument 'extra' (try --help)\n"},
      {{"--check", "a", "b"}, "", 2, "", "morvantic: unexpected argument 'b' (try --help)\n"},
      {{"AE.BAT"}, "", 2, "", "morvantic: unexpected argument 'AE.BAT' (try --help)\n"},
      {{"--", "--help"}, "", 2, "", "morvantic: unexpected argument '--help' (try --help)\n"},
      {{"-x"}, "", 2, "", "morvantic: unknown option '-x' (try --help)\n"},
      {{"\x1b[2J\n"}, "", 2, "", "morvantic: unexpected argument '\\e[2J\\n' (try --help)\n"},
      {{"-qh"}, "", 2, "", "morvantic: unknown option '-qh' (try --help)\n"},
      {{"--help", "--version"},
       "",
       2,
       "",
       "morvantic: '--version' cannot be given with '--help' (try --help)\n"},
      {{"--check", "x", "-V"},
       "",
       2,
       "",
       "morvantic: '-V' cannot be given with '--check' (try --help)\n"},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    RunOptions options = WithArgs(c.args);
    options.keys = c.keys;
    auto run = RunMorvantic(dir, options);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.exit_status, c.status) << what;
    EXPECT_TRUE(run.transcript.starts_with(c.transcript)) << what << ": " << run.transcript;
    EXPECT_TRUE(run.errors.starts_with(c.errors)) << what << ": " << run.errors;
    if (c.errors.empty()) {
      EXPECT_EQ(run.errors, "") << what;
    }
    EXPECT_TRUE(dir.Names().empty()) << what;
  }
}

}  // namespace
