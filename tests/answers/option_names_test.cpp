/*
 * Checks how answer lines are tied to options by name and how answers become lines again.
 * MatchAnswers turns lines already read into answers keyed by an option's own code page 437 bytes,
 * WhyNotSaved tells whether a name survives being written and read back, and SavedAnswers writes
 * the lines. The words number options from 1, while the vectors are indexed from 0.
 */
#include "answers/option_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using answers::Answer;
using answers::MatchAnswers;

// Menü in code page 437, and the two bytes that are ü in UTF-8 as the name of another option.
const std::vector<std::string> kNames = {"a standard prompt", "Men\x81", "\xC3\xBC", "x"};

TEST(OptionNames, AnswersMatchTheBytesFirstAndThenTheCharacters) {
  const struct {
    std::vector<Answer> given;
    // Keyed by the option's bytes, however the line spelled it: 'Menü' in UTF-8 comes out as
    // "Men\x81", and two lines that agree give one entry.
    dialogue::NamedAnswers named;
    // In step with kNames, one flag for each option.
    std::vector<bool> answered;
  } kCases[] = {
      {{{1, "a standard prompt", true}}, {{"a standard prompt", 'y'}}, {true, false, false, false}},
      {{{1, "Menü", false}}, {{"Men\x81", 'n'}}, {false, true, false, false}},
      {{{1, "Men\x81", true}}, {{"Men\x81", 'y'}}, {false, true, false, false}},
      // The bytes of ü name the option of those bytes, not Menü's letter.
      {{{1, "\xC3\xBC", true}}, {{"\xC3\xBC", 'y'}}, {false, false, true, false}},
      {{{1, "├╝", false}}, {{"\xC3\xBC", 'n'}}, {false, false, true, false}},
      // Two lines that name one option alike.
      {{{1, "Menü", true}, {4, "Men\x81", true}, {5, "x", false}},
       {{"Men\x81", 'y'}, {"x", 'n'}},
       {false, true, false, true}},
      {{}, {}, {false, false, false, false}},
  };
  for (const auto& c : kCases) {
    answers::Matched matched = MatchAnswers(c.given, kNames);
    // The streamed words are evaluated only when the expectation fails, so an empty fault is not
    // dereferenced.
    EXPECT_FALSE(matched.fault) << matched.fault->words;
    EXPECT_EQ(matched.named, c.named);
    EXPECT_EQ(matched.answered, c.answered);
  }
}

TEST(OptionNames, ALineThatNamesNoOptionOrTwoIsWrong) {
  const struct {
    std::vector<std::string> names;
    std::vector<Answer> given;
    int line;
    std::string words;
  } kCases[] = {
      {kNames, {{1, "x", true}, {3, "y", true}}, 3, "no option of DIVURAZ.OPT is named 'y'"},
      {kNames, {{2, "M€", true}}, 2, "no option of DIVURAZ.OPT is named 'M€'"},
      {{"a", "b", "a"}, {{7, "a", false}}, 7, "'a' names options 1 and 3 of DIVURAZ.OPT"},
      {kNames,
       {{1, "Menü", true}, {2, "Men\x81", false}},
       2,
       "option 2 of DIVURAZ.OPT, 'Menü', is answered no here but yes on line 1"},
  };
  for (const auto& c : kCases) {
    answers::Matched matched = MatchAnswers(c.given, c.names);
    ASSERT_TRUE(matched.fault) << c.words;
    EXPECT_EQ(matched.fault->line, c.line);
    EXPECT_EQ(matched.fault->words, c.words);
  }
}

// A name is saved only where its line reads back as that name and no other.
TEST(OptionNames, ANameIsSavedWhereItsLineReadsBackAsItself) {
  // The s suffix keeps the zero byte, which a plain literal would end at. "\x81" is written as ü,
  // whose UTF-8 bytes are exactly option 5's name, and bytes match first; option 5 itself is
  // written as ├╝ and comes back by its characters.
  const std::vector<std::string> names = {"fine",   "",      "=x",     "\x81",    "\xC3\xBC",
                                          "a\r\nb", " lead", "trail ", "zero\0"s, "#x",
                                          "d",      "d",     "tab\t"};
  const std::string kWhy[] = {
      "",
      "",
      "",
      "its line would read back as the name of option 5",
      "",
      "it holds a line end",
      "its line would read back as 'lead', the name of no option",
      "its line would read back as 'trail', the name of no option",
      "its line would read back as 'zero', the name of no option",
      "its line would be a comment",
      "its line would read back as the name of option 12",
      "its line would read back as the name of option 11",
      "",
  };
  // Both lists go by the same index, so a name added without its reason reads past kWhy, and one
  // put in the middle shifts the option numbers in the words.
  for (std::size_t at = 0; at < names.size(); ++at) {
    EXPECT_EQ(answers::WhyNotSaved(names, at), kWhy[at]) << at;
  }
}

TEST(OptionNames, TheSavedAnswersAreTheirLinesInTheOrderAsked) {
  EXPECT_EQ(answers::SavedAnswers({{"a search path", true}, {"Men\x81", false}, {"", true}}),
            "a search path = yes\nMenü = no\n = yes\n");
  EXPECT_EQ(answers::SavedAnswers({}), "");
}

}  // namespace
