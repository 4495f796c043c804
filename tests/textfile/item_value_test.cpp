/*
 * Checks how the text of one item becomes a 16-bit integer or a string, by running tables of
 * inputs and expected results through the two conversions. Raised gives the number of the error a
 * call raised, or 0 when it returned, so values and errors are compared in the same way. No file
 * is opened here: the items are given as ready text.
 */
#include "textfile/item_value.h"

#include <gtest/gtest.h>

#include <string>

#include "support/raised.h"

namespace {

using testing_support::Raised;
using textfile::Collected;
using textfile::IntegerValue;
using textfile::StringValue;

// The longest start that makes a number counts, and tabs and line feeds are passed over even
// between digits. The exponent applies before the rounding: 25E-1 is 2.5 and gives 3, 123456E-2 is
// 1234.56 and gives 1235. Hex and octal patterns fill 16 bits, so &HFFFF is -1.
TEST(IntegerValue, ReadsTheNumberAtTheStartRoundedHalfAwayFromZero) {
  const struct {
    std::string_view text;
    int value;
  } kCases[] = {
      {"", 0},
      {"\t\t", 0},
      {"word", 0},
      {"12abc", 12},
      {"12", 12},
      {"+7", 7},
      {"-7", -7},
      {"2.5", 3},
      {"-2.5", -3},
      {"0.4", 0},
      {"-0.4", 0},
      {"0.5", 1},
      {"-0.5", -1},
      {".5", 1},
      {"5.", 5},
      {"1.49", 1},
      {"32767", 32767},
      {"-32768", -32768},
      {"32767.4", 32767},
      {"-32768.4", -32768},
      {"1.2.3", 1},  // a second point ends the number
      {"1E2", 100},
      {"1e2", 100},
      {"1D2", 100},
      {"1d+2", 100},
      {"25E-1", 3},
      {"1E", 1},
      {"1E-", 1},
      {"1E-50", 0},
      {"123456E-2", 1235},
      {"12%", 12},
      {"12!", 12},
      {"12#", 12},
      {"12%E3", 12},
      {"1E2#", 100},
      {"1\t2", 12},
      {"1\n2", 12},
      {"-\t5", -5},
      {"\n\t-3", -3},  // passed over
      {"--5", 0},
      {"+", 0},
      {"-", 0},
      {".", 0},
      {"E5", 0},
      {".E5", 0},
      {"0E38", 0},
      {"0.0E39", 0},
      {"1E-400000000000", 0},
      {"&HFFFF", -1},
      {"&hffff", -1},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H0000FFFF", -1},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&", 0},
      {"&H", 0},
      {"&8", 0},
      {"&O177777", -1},
      {"&H1G", 1},
      {"&HFF%", 255},
      {"-&H1", 0},
      {"000000000000000000000000000000000000000000000012", 12},
      {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000006", 0},
      {"32767.49999999999999999999999999", 32767},  // exact, where floating point would say 32768
      {"12345678901234567890123E-19", 1235},
  };
  for (const auto& c : kCases) {
    // Outside the 16-bit range, so a call that raised before assigning cannot match an expected
    // value by chance.
    int value = -99999;
    EXPECT_EQ(Raised([&] { value = IntegerValue(c.text); }), 0) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// The range is tested after rounding: 32767.5 becomes 32768 and overflows, while 32767.4 does not.
// An exponent above 38 raises even when the digits are zero, so 0E39 fails where 0E38 gives 0.
TEST(IntegerValue, RaisesOverflowOutsideTheRangeAndAbovePowerThirtyEight) {
  const std::string_view kCases[] = {
      "32768",   "-32769",  "32767.5", "-32768.5", "99999999999999999999", "1E5",     "1D39",
      "0E39",    "0D39",    "-0E39",   "00.0E40",  "1E99999999999999",     "&H10000", "&O200000",
      "&200000", "&HFFFFF",
  };
  for (std::string_view text : kCases) EXPECT_EQ(Raised([&] { IntegerValue(text); }), 6) << text;
}

// The quoted flag decides whether the text is trimmed or taken byte for byte, so the same blanks
// go in one case and stay in the other.
TEST(StringValue, TrimsUnquotedItemsAndKeepsQuotedOnes) {
  const struct {
    std::string_view text;
    bool quoted;
    std::string_view value;
  } kCases[] = {
      {"  Mouse driver   ", false, "Mouse driver"},
      {"\t \tname", false, "name"},     // leading blanks and tabs go
      {"name \t  ", false, "name \t"},  // a tab stops the trimming from the right
      {"   ", false, ""},
      {"", false, ""},
      {"\t\"in quotes\" after", false, "in quotes"},  // a quote that only a tab let through
      {"\t\"open to the end  ", false, "open to the end  "},
      {"\t\"\"", false, ""},
      {"a\"b", false, "a\"b"},  // a quote inside an item is an ordinary byte
      {"  A,B  ", true, "  A,B  "},
      {"", true, ""},
  };
  for (const auto& c : kCases) {
    Collected item{std::string(c.text), c.quoted};
    EXPECT_EQ(StringValue(item), c.value) << '[' << c.text << ']';
  }
}

}  // namespace
