#include "run/standard_error_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(EscapeControls, LeavesPrintableTextAndLettersAndEscapesWhatATerminalActsOn) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } kCases[] = {
      {"xterm-256color", "xterm-256color"},
      {R"(C:\UTIL 'a' "b")", R"(C:\UTIL 'a' "b")"},
      {"\x1b[2Jx", R"(\e[2Jx)"},
      {"a\tb\nc\rd", R"(a\tb\nc\rd)"},
      {std::string_view("\0\x07\x08\x7f", 4), R"(\x00\x07\x08\x7f)"},
      {"caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "2J",
       R"(\xc2\x9b2J)"},  // the C1 control CSI, in UTF-8
      {"\x9b"
       "2J \xe9t\xe9",
       R"(\x9b2J \xe9t\xe9)"},                                        // bytes that are no UTF-8
      {"\xc3", R"(\xc3)"},                                            // a letter cut short
      {"\xe0\x80\xaf \xed\xa0\x80", R"(\xe0\x80\xaf \xed\xa0\x80)"},  // overlong, surrogate
  };
  for (const auto& c : kCases) EXPECT_EQ(run::EscapeControls(c.text), c.shown) << c.text;
}

// The program's name, the words with what came from outside escaped, one line end; words
// escaped on their way in come out as they went in.
TEST(StandardErrorLine, NamesTheProgramAndEscapesWhatCameFromOutside) {
  const struct {
    std::string_view words;
    std::string_view line;
  } kCases[] = {
      {"another run is using AE.BAT in this directory",
       "morvantic: another run is using AE.BAT in this directory\n"},
      {"unknown terminal type 'a\x1b[2J\tb'", "morvantic: unknown terminal type 'a\\e[2J\\tb'\n"},
      {"two\nlines", "morvantic: two\\nlines\n"},
      {R"(already \e escaped)", R"(morvantic: already \e escaped)"
                                "\n"},
      {"DIVURAZ.OPT:1:1: 'caf\xc3\xa9 \xe2\x98\xba'",
       "morvantic: DIVURAZ.OPT:1:1: 'caf\xc3\xa9 \xe2\x98\xba'\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(run::StandardErrorLine(c.words), c.line) << c.words;
}

}  // namespace
