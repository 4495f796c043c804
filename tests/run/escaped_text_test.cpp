/*
 * Checks run::EscapeControls against a table: printable text and well-formed UTF-8 letters come
 * back unchanged, control characters and malformed bytes as visible escapes.
 */
#include "run/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(EscapeControls, LeavesPrintableTextAndLettersAndEscapesWhatATerminalActsOn) {
  // The text that starts with a zero byte needs its length given, or it would count as empty.
  // Literals are split after \x9b because a following "2" would be read as another hex digit.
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

}  // namespace
