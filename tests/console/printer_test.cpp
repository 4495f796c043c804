/*
 * Drives the printer and compares what it leaves on the screen, in the cursor, in the transcript
 * and in the front end's list of events. Text goes in through Push, PrintLine or PrintNumber, and
 * a test reads the result back by row, by cell or in the order the front end was called. The clock
 * and the keys belong to the fixture too, so waits and key presses are set by the test. The break
 * flag and a request to end are process-wide and outlive a fixture, so a test that raises one must
 * see it taken or reset it. The mode tests set the front end's mode first and then call Open,
 * which takes it up.
 */
#include "console/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "support/console_fixture.h"

namespace {

using testing_support::ConsoleFixture;

// GoogleTest builds a new object for each test, so screen, cursor, colour, clock and events start
// afresh every time.
class PrinterTest : public ::testing::Test, public ConsoleFixture {};

TEST_F(PrinterTest, OpensBlankWithCursorTopLeftAndColourSeven) {
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(printer.Width(), 80);
  EXPECT_EQ(printer.TextAttribute(), 7);
  EXPECT_EQ(Text(1), "");
  EXPECT_EQ(printer.Screen().At(25, 1).code, 0);  // the key line is off
}

TEST_F(PrinterTest, FitRuleStartsALongTextOnTheNextRow) {
  Push(std::string(75, 'a'));
  Push("123456");  // 6 characters, 5 columns left
  EXPECT_EQ(Text(1), std::string(75, 'a'));
  EXPECT_EQ(Text(2), "123456");
  Push(std::string(74, 'b'));  // fits exactly: no line end before it
  EXPECT_EQ(Text(2), "123456" + std::string(74, 'b'));
  // 6 and 74 characters fill the row to column 80, and the cursor goes to the next row at once
  // instead of waiting for another character.
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

// The 80th character already ends row 1, so PrintLine's own line end is spent on row 2. That is
// why the transcript has two line ends in a row.
TEST_F(PrinterTest, TextOfExactlyTheWidthLeavesAnEmptyRowAfterALineEnd) {
  printer.PrintLine(std::string(80, 'x'));
  printer.PrintLine("next");
  EXPECT_EQ(Text(1), std::string(80, 'x'));
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(Text(3), "next");
  EXPECT_EQ(front_end.transcript, std::string(80, 'x') + "\n\nnext\n");
}

// The text fits no row, but with the cursor in column 1 no line end comes before it: 80 characters
// fill row 1 and 20 go to row 2, leaving the cursor in column 21.
TEST_F(PrinterTest, TextLongerThanTheRowWrapsFromColumnOne) {
  Push(std::string(100, 'w'));
  EXPECT_EQ(Text(1), std::string(80, 'w'));
  EXPECT_EQ(Text(2), std::string(20, 'w'));
  EXPECT_EQ(Cursor(), std::make_pair(2, 21));
}

TEST_F(PrinterTest, TabStopsEveryEightColumns) {
  // Stops are at columns 9, 17 and so on to 73. From 73 on, the next would be 81, past the row, so
  // the tab ends at column 1 of the next row.
  const struct {
    int from_column;
    int row, column;
  } kCases[] = {{1, 1, 9}, {8, 1, 9}, {9, 1, 17}, {73, 2, 1}, {75, 2, 1}};
  for (const auto& c : kCases) {
    printer.ClearScreen();
    Push(std::string(static_cast<std::size_t>(c.from_column - 1), '.'));
    Push("\t");
    EXPECT_EQ(Cursor(), std::make_pair(c.row, c.column)) << "tab from column " << c.from_column;
  }
}

TEST_F(PrinterTest, ControlCodesMoveTheCursorAsThePcDoes) {
  Push("ab\rc\nd");
  EXPECT_EQ(Text(1), "ab");
  EXPECT_EQ(Text(2), "c");
  EXPECT_EQ(Text(3), "d");
  Push("\r\n");  // 13 then 10: two rows down
  EXPECT_EQ(Cursor(), std::make_pair(5, 1));

  Push("\x1c\x1cz");  // 28: right without writing
  EXPECT_EQ(Text(5), "  z");
  Push("\x1d\x1dy");  // 29: left twice, then y between the blank and z
  EXPECT_EQ(Text(5), " yz");
  printer.ClearScreen();
  Push("\x1d");  // row 1 column 1: stays
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  // Left stays at the corner, right goes to column 2, left back to 1, q is written and moves to 2,
  // and of the last two lefts one reaches column 1 and the other stays.
  Push("\x1d\x1c\x1dq\x1d\x1d");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  printer.PrintLine("");
  Push("\x1d");  // column 1 of row 2: to column 80 of row 1
  EXPECT_EQ(Cursor(), std::make_pair(1, 80));

  Push("\x08\x03");  // two characters, one column left: the fit rule moves them down
  EXPECT_EQ(printer.Screen().At(2, 1).code, 8);  // 8 shows as its glyph and does not move back
  EXPECT_EQ(printer.Screen().At(2, 2).code, 3);
}

TEST_F(PrinterTest, FormFeedClearsAndGoesOnFromTheTopLeft) {
  Push("old text\r\nmore");
  // The clear leaves no mark in the transcript: x and "new" stand side by side there, though only
  // "new" is still on the screen.
  Push("x\x0cnew");
  EXPECT_EQ(Text(1), "new");
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(front_end.transcript, "old text\n\nmorexnew");
}

TEST_F(PrinterTest, CursorRightPastTheLastColumnWritesNoLineEnd) {
  // 79 characters leave the cursor in column 80 with that cell unwritten. A character there would
  // end the row with a line end; code 28 only moves on.
  Push(std::string(79, 'r'));
  Push("\x1c");
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(front_end.transcript, std::string(79, 'r'));
}

TEST_F(PrinterTest, BellWritesNothingAndBeeps) {
  // The literal is in two parts because a hex escape takes every hex digit after it: "\x07b" would
  // be the single character 0x7b.
  Push(
      "a\x07"
      "b");
  EXPECT_EQ(Text(1), "ab");
  EXPECT_EQ(front_end.beeps, 1);
  // What was printed is shown before the tone starts.
  EXPECT_EQ(front_end.EventsFrom("put"),
            (std::vector<std::string>{"put row 1 col 1 \"a\"", "flush", "beep",
                                      "put row 1 col 2 \"b\""}));
}

TEST_F(PrinterTest, QuickBeepsWaitForTheToneBeforeAndJoinIntoOne) {
  Push("\x07");
  EXPECT_TRUE(clock.slept.empty());  // the first tone returns at once
  Push("\x07\x07");
  // Three beeps make two waits, one before each tone that follows another. No time has passed
  // since the tone before, so the first wait is the whole length.
  ASSERT_EQ(clock.slept.size(), 2u);
  EXPECT_EQ(clock.slept[0], console::Tone::kLength);
  EXPECT_EQ(front_end.beeps, 3);
  clock.Advance(std::chrono::seconds(1));  // long silent: no wait
  Push("\x07");
  EXPECT_EQ(clock.slept.size(), 2u);
}

// A run of beeps waits out each tone; a request to end cuts the wait short.
TEST_F(PrinterTest, ARequestToEndStopsTheWaitForTheTone) {
  // The first beep has to come before the request: only with a tone still sounding does the second
  // one wait, and it is that wait that throws, before a second tone starts.
  Push("\x07");
  errortrap::RequestEnd(SIGTERM);
  EXPECT_THROW(Push("\x07"), errortrap::BreakRequest);
  EXPECT_EQ(front_end.beeps, 1);
  errortrap::ResetProcessWideState();

  // The real clock gets the same check; if the request did not cut the sleep short, this test
  // would hang for an hour.
  console::Clock real;
  errortrap::RequestEnd(SIGTERM);
  real.SleepUntil(real.Now() + std::chrono::hours(1));  // returns at once
  errortrap::ResetProcessWideState();
}

TEST_F(PrinterTest, BeepWithTheBreakFlagSetEndsTheProgram) {
  errortrap::SetBreakFlag();
  EXPECT_THROW(Push("\x07"), errortrap::BreakRequest);
  EXPECT_EQ(front_end.beeps, 0);
  // The flag was used up by the exception, so it does not end the program a second time or reach
  // the next test.
  EXPECT_FALSE(errortrap::TakeBreakFlag());
}

TEST_F(PrinterTest, LineEndOnRow24ScrollsAndRow25NeverMoves) {
  for (bool key_line : {false, true}) {
    printer.SetKeyLine(key_line);
    printer.ClearScreen();
    std::string before = Row(25);
    for (int line = 1; line <= 24; ++line) printer.PrintLine("line " + std::to_string(line));
    EXPECT_EQ(Text(1), "line 2") << "key line " << key_line;
    EXPECT_EQ(Text(23), "line 24");
    EXPECT_EQ(Text(24), "");
    EXPECT_EQ(Row(25), before);
    EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  }
}

// The front end is told each row's text as one run, the line end before the scroll it
// causes, and the key line alone when only it changes.
TEST_F(PrinterTest, EventsOfPrintingOnTheLastRowAndOfTheKeyLine) {
  // 23 line ends bring the cursor to row 24 without a scroll. "Vers" then takes columns 1 to 4,
  // which is why the first event expected starts at column 5.
  for (int line = 1; line <= 23; ++line) printer.PrintLine("");
  Push("Vers");
  front_end.events.clear();
  printer.PrintLine("ion 2.0");
  Push(std::string(79, '-') + "+\t");
  printer.SetKeyLine(true);
  EXPECT_EQ(front_end.events, (std::vector<std::string>{
                                  "put row 24 col 5 \"ion 2.0\"",
                                  "line end",
                                  "scroll 1..24 by 1",
                                  "put row 24 col 1 \"" + std::string(79, '-') + "+\"",
                                  "line end",  // the character in column 80 ends the row
                                  "scroll 1..24 by 1",
                                  "put row 24 col 1 \"        \"",  // the tab writes blanks
                                  "redraw rows 25..25",
                              }));
}

// Colour 18 is attribute 130, and the row that comes in at the bottom has it although nothing was
// printed there.
TEST_F(PrinterTest, ScrolledInRowTakesTheClearAttribute) {
  printer.SetColor(18);
  for (int line = 1; line <= 24; ++line) printer.PrintLine("");
  EXPECT_EQ(AttrAt(24, 1), 130);
  EXPECT_EQ(front_end.scrolls, 1);
}

// The place of the sign is a blank for zero and above, so 53 takes 4 columns and 2610 takes 6.
TEST_F(PrinterTest, NumberLayoutIsSignDigitsAndOneBlank) {
  const struct {
    std::int32_t value;
    std::string_view shown;
  } kCases[] = {{0, " 0 "}, {53, " 53 "}, {2610, " 2610 "}, {-7, "-7 "}, {65535, " 65535 "}};
  for (const auto& c : kCases) {
    front_end.transcript.clear();
    printer.ClearScreen();
    printer.PrintNumber(c.value);
    EXPECT_EQ(front_end.transcript, c.shown) << c.value;
  }
}

TEST_F(PrinterTest, NumberThatDoesNotFitStartsTheNextRow) {
  Push(std::string(75, '.'));  // cursor at column 76: 5 columns left, 2610 needs 6
  printer.PrintNumber(2610);
  EXPECT_EQ(Text(2), " 2610");
  // Column 7 shows that the closing blank was written as well, which Text does not show.
  EXPECT_EQ(Cursor(), std::make_pair(2, 7));
}

TEST_F(PrinterTest, ErrorReportRowSpacing) {
  Push("The error number was ");
  printer.PrintNumber(62);
  Push(" which occured on line number");
  printer.PrintNumber(2640);
  printer.PrintLine("");
  EXPECT_EQ(front_end.transcript, "The error number was  62  which occured on line number 2640 \n");
  EXPECT_EQ(front_end.transcript.size(), 61u);  // 60 characters and the line end
}

// The exception is caught by hand so that its code can be checked, and the colour is looked at
// afterwards: a refused value must leave both the foreground and the attribute at 2.
TEST_F(PrinterTest, SetColorOutsideZeroTo31RaisesFiveAndChangesNothing) {
  printer.SetColor(2);
  for (std::int16_t bad : {std::int16_t{32}, std::int16_t{-1}}) {
    try {
      printer.SetColor(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const errortrap::Failure& failure) {
      EXPECT_EQ(failure.code, errortrap::kIllegalFunctionCall);
    }
    EXPECT_EQ(printer.Foreground(), 2);
    EXPECT_EQ(printer.TextAttribute(), 2);
  }
}

TEST_F(PrinterTest, BlinkingColoursSetBitSeven) {
  // From 16 on the attribute is the colour less 16 plus 128: 18 gives 2 + 128 = 130, and 31 gives
  // 15 + 128 = 143.
  const struct {
    std::int16_t color;
    std::uint8_t attribute;
  } kCases[] = {{7, 7}, {15, 15}, {16, 128}, {18, 130}, {20, 132}, {31, 143}};
  for (const auto& c : kCases) {
    printer.SetColor(c.color);
    EXPECT_EQ(printer.TextAttribute(), c.attribute) << c.color;
    EXPECT_EQ(printer.ClearAttribute(), c.attribute) << c.color;
  }
}

TEST_F(PrinterTest, CellsKeepTheColourTheyWereWrittenIn) {
  printer.SetColor(2);
  Push("g");
  printer.SetColor(20);
  Push("r");
  EXPECT_EQ(AttrAt(1, 1), 2);
  EXPECT_EQ(AttrAt(1, 2), 132);
}

// Each slot is 8 columns wide, so column 9 holds the second label, which is index 8 in the string
// Row returns. Its attribute tells whether the line was redrawn after the colour changed.
TEST_F(PrinterTest, KeyLineShowsTenSlotsAndRedrawsOnlyOnAChange) {
  printer.SetKeyLine(false);
  EXPECT_EQ(printer.Screen().At(25, 1).code, 0);
  printer.SetColor(15);
  printer.SetKeyLine(true);
  EXPECT_EQ(Row(25),
            "1       2       3       4       5       6       7       8       9       0       ");
  EXPECT_EQ(AttrAt(25, 1), 15);
  printer.SetColor(2);
  printer.SetKeyLine(true);  // already on: nothing is redrawn
  EXPECT_EQ(AttrAt(25, 9), 15);
  printer.ClearScreen();  // redrawn in the colours now in force
  EXPECT_EQ(AttrAt(25, 9), 2);
  EXPECT_EQ(Row(25)[8], '2');
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(PrinterTest, PollKeyReturnsAtOnceAndTheBreakFlagAsCodeThree) {
  EXPECT_EQ(printer.PollKey(), "");
  // The length is given because a string built from the bare literal would stop at the leading
  // zero byte and be empty.
  keys.keys = {"a", std::string("\0H", 2)};
  errortrap::SetBreakFlag();
  // The break flag goes ahead of the keys that wait and is taken by this call; "a" is not lost but
  // comes with the next one.
  EXPECT_EQ(printer.PollKey(), "\x03");
  EXPECT_FALSE(errortrap::TakeBreakFlag());
  EXPECT_EQ(printer.PollKey(), "a");
  EXPECT_EQ(printer.PollKey(), std::string("\0H", 2));
  EXPECT_EQ(printer.PollKey(), "");
}

TEST_F(PrinterTest, WaitingForKeysThatNeverComeIsTheBreakEnd) {
  keys.ends = true;
  EXPECT_THROW(printer.WaitForKey(), errortrap::BreakRequest);
  EXPECT_EQ(front_end.events.back(), "flush");  // the screen was shown before the wait
}

TEST_F(PrinterTest, CloseSwitchesTheKeyLineOffAndKeepsTheScreen) {
  Push("kept");
  printer.SetKeyLine(true);
  printer.Close(true);
  EXPECT_EQ(Text(1), "kept");
  EXPECT_EQ(printer.Screen().At(25, 1).code, 0);
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
}

TEST(PrinterMode, InitScreenChangesOnlyABlackAndWhiteMode) {
  // Modes 1 and 3 are kept as found, with their text and colour. The others are cleared by
  // InitScreen and again at a normal end, and 6 and 4 are also changed, to 2 and 0.
  const struct {
    std::uint8_t found;
    std::uint8_t start;
    int width;
    bool cleared_by_init;
    bool cleared_at_normal_end;
  } kCases[] = {
      {3, 3, 80, false, false}, {1, 1, 40, false, false}, {2, 2, 80, true, true},
      {0, 0, 40, true, true},   {6, 2, 80, true, true},   {4, 0, 40, true, true},
      {7, 7, 80, true, true},
  };
  for (const auto& c : kCases) {
    ConsoleFixture f;
    f.front_end.mode = c.found;
    f.printer.Open();
    EXPECT_EQ(f.printer.StartMode(), c.start);
    EXPECT_EQ(f.printer.Width(), c.width);
    f.printer.SetColor(2);
    f.Push("before");
    f.printer.InitScreen();
    EXPECT_EQ(f.Text(1).empty(), c.cleared_by_init) << int{c.found};
    EXPECT_EQ(f.printer.TextAttribute(), c.cleared_by_init ? 7 : 2);
    // Puts text on the screen again, so that the last check sees what Close does and not what
    // InitScreen had already cleared.
    f.Push("after");
    f.printer.Close(true);
    EXPECT_EQ(f.Text(1).empty(), c.cleared_at_normal_end) << int{c.found};
  }
}

// Slots stay 8 columns wide at either width, so 40 columns have room for five of the ten.
TEST(PrinterMode, FortyColumnKeyLineHasFiveSlots) {
  ConsoleFixture f;
  f.front_end.mode = 1;
  f.printer.Open();
  f.printer.SetKeyLine(true);
  EXPECT_EQ(f.Row(25), "1       2       3       4       5       ");
}

}  // namespace
