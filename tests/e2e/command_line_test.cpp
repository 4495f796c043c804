// The program's contract with a shell: its arguments, its first screen and its exit status,
// checked on the real executable with keys on a pipe and the transcript on a pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/project_files.h"
#include "version.h"

namespace {

using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::ScratchDir;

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
  EXPECT_TRUE(run.errors.empty()) << run.errors;
  // No options file: the fatal message and its stop, which is not a success.
  EXPECT_EQ(run.exit_status, 1);
}

TEST(CommandLine, HelpAndVersionExitZeroWithoutTouchingFiles) {
  ScratchDir dir;
  auto help = RunMorvantic(dir, WithArgs({"--help"}));
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.transcript.find("AE.BAT"), std::string::npos);
  EXPECT_NE(help.transcript.find("DIVURAZ.OPT"), std::string::npos);
  auto version = RunMorvantic(dir, WithArgs({"--version"}));
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.transcript, std::string("MORVANTIC ") + kMorvanticVersion + "\n");
  EXPECT_TRUE(dir.Names().empty());
}

// The manual page is written by hand: its header must follow the project's version.
TEST(CommandLine, TheManualPageNamesTheVersion) {
  std::ifstream in(testing_support::SourcePath("doc/morvantic.1"));
  std::string header;
  std::getline(in, header);
  EXPECT_NE(header.find(std::string("\"MORVANTIC ") + kMorvanticVersion + "\""), std::string::npos)
      << header;
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithStatusTwo) {
  ScratchDir dir;
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-x"}, {"AE.BAT"}, {"--help", "extra"}}) {
    auto run = RunMorvantic(dir, WithArgs(args));
    EXPECT_EQ(run.exit_status, 2) << args[0];
    EXPECT_TRUE(run.transcript.empty());
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
