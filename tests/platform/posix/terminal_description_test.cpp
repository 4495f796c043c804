#include "platform/posix/terminal_description.h"

#include <gtest/gtest.h>

namespace {

using platform::TerminalDescription;

// The terminfo library answers for one current terminal: each description must make itself
// that terminal, whatever was loaded or destroyed since.
TEST(TerminalDescription, EachOfTwoLoadedAnswersForItself) {
  std::unique_ptr<TerminalDescription> xterm = TerminalDescription::Load("xterm-256color");
  std::unique_ptr<TerminalDescription> console = TerminalDescription::Load("linux");
  ASSERT_NE(xterm, nullptr);
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(xterm->Number("colors"), 256);
  EXPECT_EQ(console->Number("colors"), 8);
  EXPECT_EQ(xterm->String("civis"), "\x1b[?25l");
  EXPECT_EQ(console->String("civis"), "\x1b[?25l\x1b[?1c");
  EXPECT_EQ(xterm->Fixed().colours, 256);
  EXPECT_EQ(xterm->Foreground(9), "\x1b[91m");
  EXPECT_EQ(console->Foreground(1), "\x1b[31m");
  EXPECT_EQ(xterm->MoveTo(3, 4), "\x1b[3;4H");

  console.reset();  // the one loaded last goes: the first still has its own answers
  EXPECT_EQ(xterm->Number("colors"), 256);
  EXPECT_EQ(xterm->String("civis"), "\x1b[?25l");
  EXPECT_TRUE(xterm->Flag("am"));
  EXPECT_EQ(xterm->ScrollRegion(1, 24), "\x1b[1;24r");
}

}  // namespace
