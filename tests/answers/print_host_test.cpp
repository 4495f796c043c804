#include "answers/print_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/front_end.h"
#include "console/keys.h"
#include "dialogue/steps.h"
#include "run/run_end.h"
#include "support/console_fixture.h"
#include "support/dos_text.h"
#include "support/fake_host_file.h"
#include "support/project_files.h"

namespace {

using testing_support::DosLines;
using testing_support::ExampleOptions;
using testing_support::FakeHostFile;
using testing_support::WrittenFile;
using textfile::HostCall;

const dialogue::NamedAnswers kNamed = {
    {"a standard prompt", 'y'}, {"a search path", 'n'}, {"the serial printer", 'y'}};

// The run as --print makes it: nothing shown, no key, every question named.
run::RunEnd RunOn(textfile::HostFile& host) {
  console::FrontEnd nothing_shown;
  console::NoKeys no_keys;
  testing_support::FakeClock clock;
  return dialogue::RunProgram({&nothing_shown, &no_keys, &clock, &host}, nullptr, &kNamed);
}

// What the directory holds, name by name.
std::vector<std::pair<std::string, std::string>> Contents(const FakeHostFile& host) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const std::string& name : host.Names()) contents.emplace_back(name, host.Bytes(name));
  return contents;
}

// Only the options file is read, and nothing else is even looked at.
void ExpectOnlyTheOptionsFileRead(const FakeHostFile& host, const char* what) {
  for (const testing_support::LoggedCall& call : host.log) {
    EXPECT_EQ(call.name, "DIVURAZ.OPT") << what << ": " << call;
    EXPECT_TRUE(call.call == HostCall::kOpen || call.call == HostCall::kRead ||
                call.call == HostCall::kClose)
        << what << ": " << call;
  }
}

// The new file's bytes are those a run that answers the same writes into an empty directory,
// whatever the directory holds of the batch file; the directory stays as it was.
TEST(PrintHost, TheNewFileIsWholeInMemoryAndTheDirectoryUntouched) {
  FakeHostFile fresh;
  fresh.Seed("DIVURAZ.OPT", ExampleOptions());
  ASSERT_EQ(RunOn(fresh).outcome, run::Outcome::kSucceeded);
  const std::string written = fresh.Bytes("AE.BAT");
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
  } kCases[] = {
      {"no old file", {}},
      {"an old file and its backup",
       {{"AE.BAT", WrittenFile({"ECHO OFF", "PATH C:\\", "CLS"})}, {"AE.BAK", "old"}}},
      {"an empty one", {{"AE.BAT", ""}}},
      {"an unfinished one left behind", {{"AE.BAT.new", "part"}}},
  };
  for (const auto& c : kCases) {
    FakeHostFile directory;
    directory.Seed("DIVURAZ.OPT", ExampleOptions());
    for (const auto& [name, bytes] : c.files) directory.Seed(name, bytes);
    const auto before = Contents(directory);
    answers::PrintHost printing(directory, "AE.BAT");
    run::RunEnd end = RunOn(printing);
    EXPECT_EQ(end.outcome, run::Outcome::kSucceeded) << c.what;
    EXPECT_EQ(printing.Whole(), written) << c.what;
    EXPECT_EQ(Contents(directory), before) << c.what;
    ExpectOnlyTheOptionsFileRead(directory, c.what);
  }
}

// A run that ends before its new file takes its name leaves none whole.
TEST(PrintHost, ARunThatEndsEarlyLeavesNothingWhole) {
  FakeHostFile directory;
  directory.Seed("DIVURAZ.OPT", DosLines({"2", "a standard prompt", "a search path", "1"}));
  answers::PrintHost printing(directory, "AE.BAT");
  EXPECT_EQ(RunOn(printing).outcome, run::Outcome::kFailed);
  EXPECT_FALSE(printing.Whole());
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"DIVURAZ.OPT"});
  ExpectOnlyTheOptionsFileRead(directory, "a short file");
}

}  // namespace
