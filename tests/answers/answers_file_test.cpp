#include "answers/answers_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using answers::Answer;
using answers::AnswerLine;
using answers::CodePage437Of;
using answers::ReadAnswers;

TEST(AnswersFile, ReadsEachFormOfALine) {
  const struct {
    std::string bytes;
    std::vector<Answer> answers;
  } kCases[] = {
      {"a = yes\nb = no\n", {{1, "a", true}, {2, "b", false}}},
      // Any case, the short forms, tabs, CR LF, and a last line without its end.
      {"A=Y\r\nb\t=\tn\r\nc = YES\nd = No",
       {{1, "A", true}, {2, "b", false}, {3, "c", true}, {4, "d", false}}},
      // The mark is skipped at the start only.
      {"\xEF\xBB\xBFx = y\n\xEF\xBB\xBFz = n\n", {{1, "x", true}, {2, "\xEF\xBB\xBFz", false}}},
      // Blank lines and comments say nothing, but count.
      {"\n \t\n# x = maybe\n  # no\r\n\r\nx = y\n", {{6, "x", true}}},
      // The last '=' splits: no answer holds one.
      {"PATH=C:\\ = no\n", {{1, "PATH=C:\\", false}}},
      {"= yes\n", {{1, "", true}}},
      // A CR that ends no line is the name's, and so is any byte but a line feed.
      {"a\rb = y\n\x1b[1m = n\n", {{1, "a\rb", true}, {2, "\x1b[1m", false}}},
      // Twice with one answer: the first line stands.
      {"a = y\na = yes\n", {{1, "a", true}}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    answers::AnswersRead read = ReadAnswers(c.bytes);
    EXPECT_FALSE(read.fault) << c.bytes << ": " << read.fault->words;
    EXPECT_EQ(read.answers, c.answers) << c.bytes;
  }
}

TEST(AnswersFile, TheFirstWrongLineRefusesTheFile) {
  const struct {
    std::string bytes;
    int line;
    std::string words;
  } kCases[] = {
      {"a yes\n", 1, "'a yes' is no answer: write NAME = yes or NAME = no"},
      {"a = y\n\r\nb = maybe\nc\n", 3, "'b' is answered 'maybe': the answer is yes, no, y or n"},
      {"a =\n", 1, "'a' is answered '': the answer is yes, no, y or n"},
      {"a = ja\n", 1, "'a' is answered 'ja': the answer is yes, no, y or n"},
      {"a = y\nb = n\n a\t= no\n", 3, "'a' is answered no here but yes on line 1"},
  };
  for (const auto& c : kCases) {
    answers::AnswersRead read = ReadAnswers(c.bytes);
    ASSERT_TRUE(read.fault) << c.bytes;
    EXPECT_EQ(read.fault->line, c.line) << c.bytes;
    EXPECT_EQ(read.fault->words, c.words) << c.bytes;
  }
}

TEST(AnswersFile, ALineGivesTheNameItsGlyphs) {
  EXPECT_EQ(AnswerLine("a search path", true), "a search path = yes\n");
  EXPECT_EQ(AnswerLine("Men\x81", false), "Menü = no\n");
  EXPECT_EQ(AnswerLine("\x1b[1m\x01", true), "←[1m☺ = yes\n");
}

TEST(AnswersFile, NamesComeToCodePage437ByTheirCharacters) {
  const struct {
    std::string utf8;
    std::optional<std::string> codes;
  } kCases[] = {
      {"Menü", "Men\x81"}, {"a\tb\x1b", "a\tb\x1b"}, {"☺←⌂", "\x01\x1b\x7f"}, {"├╝", "\xC3\xBC"},
      {"€", std::nullopt}, {"\xC3", std::nullopt},   {"\x81", std::nullopt},  {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CodePage437Of(c.utf8), c.codes) << c.utf8;
}

// A name with any code inside it, but the line ends and the zero (a blank on the screen),
// reads back as itself through its glyphs.
TEST(AnswersFile, EveryCodeButLineEndsAndZeroReadsBackThroughItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    if (code == '\n' || code == '\r') continue;
    const std::string name = "a" + std::string(1, static_cast<char>(code)) + "b";
    answers::AnswersRead read = ReadAnswers(AnswerLine(name, code % 2 == 0));
    ASSERT_EQ(read.answers.size(), 1U) << code;
    EXPECT_EQ(CodePage437Of(read.answers[0].name), name) << code;
    EXPECT_EQ(read.answers[0].yes, code % 2 == 0) << code;
  }
}

}  // namespace
