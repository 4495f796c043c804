#include "check/diagnostic_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

check::Diagnostic WarningAt(std::uint64_t offset, std::uint32_t column, std::uint64_t span_end,
                            std::optional<std::string> fix_it) {
  check::Diagnostic d;
  d.at = check::Spot{offset, check::Place{2, column}};
  d.span_end = span_end;
  d.message = "m";
  d.fix_it = std::move(fix_it);
  return d;
}

// The mended line stands under the marks, in the columns of the line above it.
TEST(DiagnosticText, AFixItShowsTheMendedLineUnderTheMarks) {
  // The line is 202 columns wide and its last 160 are shown, so 42 x's give way to "..." and 158
  // stay. The mended line is cut by the same 42, though it is shorter.
  const std::string kLong = "1\r\n" + std::string(200, 'x') + ",y\r\n";
  const std::string kFarTab = "1\r\n" + std::string(5000, ' ') + "\t\"A,B\"\r\n";
  const struct {
    const char* what;
    std::string source;
    check::Diagnostic diagnostic;
    std::string text;
  } kCases[] = {
      {"quotes around the line", "1\r\nMODE COM1:1200,N\r\n",
       WarningAt(3, 1, 19, "\"MODE COM1:1200,N\""),
       "F:2:1: warning: m\nMODE COM1:1200,N\n^~~~~~~~~~~~~~~~\n\"MODE COM1:1200,N\"\n"},
      {"a tab taken out", "1\r\n\t\"A,B\"\r\n", WarningAt(3, 1, 9, "\"A,B\""),
       "F:2:1: warning: m\n        \"A,B\"\n^~~~~~~~~~~~~\n\"A,B\"\n"},
      {"no fix-it", "1\r\n2\r\n", WarningAt(3, 1, 4, std::nullopt), "F:2:1: warning: m\n2\n^\n"},
      {"a long line, shown where its place is", kLong,
       WarningAt(203, 201, 204, std::string(200, 'x') + "y"),
       "F:2:201: warning: m\n..." + std::string(158, 'x') + ",y\n" + std::string(161, ' ') +
           "^\n..." + std::string(158, 'x') + "y\n"},
      {"a tab far into a line, taken out in the line's own columns", kFarTab,
       WarningAt(5003, 5001, 5009, std::string(5000, ' ') + "\"A,B\""),
       "F:2:5001: warning: m\n..." + std::string(155, ' ') + "\"A,B\"\n" + std::string(150, ' ') +
           "^" + std::string(12, '~') + "\n..." + std::string(147, ' ') + "\"A,B\"\n"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(check::DiagnosticText({c.diagnostic}, "F", c.source, false), c.text) << c.what;
  }
}

// On a terminal a note is bold in the terminal's own colour, and a fix-it green as the marks.
TEST(DiagnosticText, NotesAndFixItsInTheirColoursOnATerminal) {
  check::Diagnostic d = WarningAt(3, 1, 4, "1");
  d.notes.push_back({check::Spot{0, check::Place{1, 1}}, 1, "n", std::nullopt});
  std::string text = check::DiagnosticText({d}, "F", "1\r\n2\r\n", true);
  // Searching for fragments leaves the other colours open, yet still holds the fix-it to the line
  // right after the marks.
  EXPECT_NE(text.find("\x1b[0;1;32m^\x1b[0m\n\x1b[0;32m1\x1b[0m\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[1mF:1:1: \x1b[0m\x1b[0;1mnote: \x1b[0mn\n"), std::string::npos) << text;
}

}  // namespace
