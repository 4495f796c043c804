#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/whole_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CurrentDirectory;
using testing_support::ScratchDir;

// However a name is spelt, through whichever links, it is AE.BAT here when writing it would
// change what AE.BAT holds or is; in other letters too, as on a file system that folds case.
TEST(WholeFile, ANameIsTheEntryHereByItsDirectoryItsLinksOrItsFile) {
  ScratchDir dir;
  dir.Write("AE.BAT", "old");
  dir.Write("other", "x");
  fs::create_directory(dir.path() / "sub");
  fs::create_symlink("AE.BAT", dir.path() / "to-batch");
  fs::create_symlink("to-batch", dir.path() / "to-link");
  fs::create_symlink("../AE.BAT.new", dir.path() / "sub" / "to-unfinished");  // none is there
  fs::create_hard_link(dir.path() / "AE.BAT", dir.path() / "sub" / "same");
  fs::create_symlink(dir.path() / "other", dir.path() / "AE.BAK");  // AE.BAK leads away
  CurrentDirectory here(dir.path());
  const std::string absolute = (dir.path() / "AE.BAT").string();
  const struct {
    std::string name;
    std::string here;
    bool is;
  } kCases[] = {
      {"AE.BAT", "AE.BAT", true},        {"./AE.BAT", "AE.BAT", true},
      {"sub/../AE.BAT", "AE.BAT", true}, {absolute, "AE.BAT", true},
      {"to-batch", "AE.BAT", true},      {"to-link", "AE.BAT", true},
      {"sub/same", "AE.BAT", true},      {"sub/to-unfinished", "AE.BAT.new", true},
      {"other", "AE.BAK", true},         {"AE.BAT.new", "AE.BAT.new", true},
      {"sub/AE.BAT", "AE.BAT", false},   {"ae.bat", "AE.BAT", true},
      {"other", "AE.BAT", false},        {"answers.txt", "AE.BAT", false},
      {"AE.BAT/", "AE.BAT", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::IsEntryHere(c.name, c.here), c.is) << c.name;
}

// A rename refused leaves no new file behind, and a file that cannot be read says why.
TEST(WholeFile, ARenameRefusedLeavesNoNewFile) {
  ScratchDir dir;
  CurrentDirectory here(dir.path());
  fs::create_directory(dir.path() / "folder");
  EXPECT_EQ(platform::ReplaceWholeFile("folder", "x"),
            "cannot rename folder.new to folder: Is a directory");
  EXPECT_FALSE(dir.Exists("folder.new"));
  std::string reason;
  EXPECT_FALSE(platform::ReadWholeFile("folder", 100, reason));
  EXPECT_EQ(reason, "Is a directory");
}

// A file without end is read only until it has given more than it may hold.
TEST(WholeFilePosix, AFileWithoutEndIsReadOnlyPastWhatItMayHold) {
  std::string reason;
  std::optional<std::string> bytes = platform::ReadWholeFile("/dev/zero", 1000, reason);
  ASSERT_TRUE(bytes);
  EXPECT_GT(bytes->size(), 1000U);
}

}  // namespace
