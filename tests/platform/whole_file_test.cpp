#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace {

using testing_support::CurrentDirectory;
using testing_support::ScratchDir;

// A file replaced twice holds the last bytes; one whose new version is in the way of someone's
// file stays as it was, and so does that file.
TEST(WholeFile, ReplacedWholeOrNotAtAll) {
  ScratchDir dir;
  CurrentDirectory here(dir.path());
  EXPECT_EQ(platform::ReplaceWholeFile("saved.txt", "one\n"), "");
  EXPECT_EQ(platform::ReplaceWholeFile("saved.txt", "two\n"), "");
  EXPECT_EQ(dir.Read("saved.txt"), "two\n");
  std::string reason;
  EXPECT_EQ(platform::ReadWholeFile("saved.txt", 100, reason), "two\n");
  dir.Write("saved.txt.new", "mine");
  EXPECT_TRUE(platform::ReplaceWholeFile("saved.txt", "three\n")
                  .starts_with("cannot create saved.txt.new: "));
  EXPECT_EQ(dir.Read("saved.txt"), "two\n");
  EXPECT_EQ(dir.Read("saved.txt.new"), "mine");
  EXPECT_FALSE(platform::ReadWholeFile("gone.txt", 100, reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
