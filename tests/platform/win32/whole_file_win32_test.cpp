/*
 * Checks that platform::IsEntryHere tells whether a path names a given entry of the current
 * directory, from inside a scratch directory holding AE.BAT and a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/whole_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CurrentDirectory;
using testing_support::ScratchDir;

// The system finds a name in any case, and through any spelling of its folder.
TEST(WholeFile, ANameIsTheEntryHereInAnyCaseAndSpelling) {
  ScratchDir dir;
  dir.Write("AE.BAT", "old");
  fs::create_directory(dir.path() / "sub");
  CurrentDirectory here(dir.path());
  // AE.BAT.new is not created, so its row shows that the entry need not exist. The sub\AE.BAT row
  // differs from a match only by its folder.
  const struct {
    std::string name;
    std::string here;
    bool is;
  } kCases[] = {
      {"AE.BAT", "AE.BAT", true},
      {"ae.bat", "AE.BAT", true},
      {".\\AE.BAT", "AE.BAT", true},
      {"sub\\..\\ae.Bat", "AE.BAT", true},
      {"sub/../AE.BAT.new", "AE.BAT.new", true},
      {"AE.BAT.", "AE.BAT", true},
      {"sub\\AE.BAT", "AE.BAT", false},
      {"answers.txt", "AE.BAT", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::IsEntryHere(c.name, c.here), c.is) << c.name;
}

}  // namespace
