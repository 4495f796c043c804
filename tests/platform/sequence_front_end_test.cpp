#include "platform/sequence_front_end.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/printer.h"
#include "errortrap/end_request.h"
#include "platform/console_sequences.h"
#include "support/console_fixture.h"
#include "support/dialogue_texts.h"
#include "support/pty_program.h"
#include "support/vterm_screen.h"

namespace {

using platform::ConsoleSequences;
using platform::DrawingChoices;
using platform::TerminalSize;
using testing_support::VtermScreen;

// A display in memory: what the front end sends goes into a terminal emulator of its size.
class EmulatedDisplay : public platform::SequenceFrontEnd {
 public:
  EmulatedDisplay(const platform::DisplaySequences& sequences, TerminalSize size,
                  DrawingChoices choices, console::Clock& clock)
      : SequenceFrontEnd(sequences, platform::GridWidthFor(size.cols), choices, clock),
        screen(size.rows, size.cols),
        size_(size) {}

  // The window takes a new size, and the front end is told.
  void Resize(TerminalSize size) {
    size_ = size;
    screen.Resize(size.rows, size.cols);
    Redraw();
  }

  VtermScreen screen;
  std::string sent;

 protected:
  TerminalSize SizeNow() const override { return size_; }
  bool Write(std::string_view bytes) override {
    sent += bytes;
    screen.Feed(bytes);
    return true;
  }
  void Take(std::string_view enter, std::string_view leave) override {
    Write(enter);
    leave_ = leave;
  }
  void SetLeave(std::string_view leave) override { leave_ = leave; }
  void Release() override { Write(leave_); }

 private:
  TerminalSize size_;
  std::string leave_;
};

// The printer drawing through the shared front end, here with the console's built-in
// sequences, on an emulated display of the given size.
class SequenceFrontEndTest : public ::testing::Test {
 protected:
  void Start(TerminalSize size, DrawingChoices choices = {},
             const platform::DisplaySequences* sequences = nullptr) {
    display_.emplace(sequences != nullptr ? *sequences : console_, size, choices, clock_);
    printer_.emplace(*display_, keys_, clock_, end_);
    printer_->Open();
  }
  VtermScreen& Show() {
    printer_->PollKey();  // brings the display up to date, as before every key
    return display_->screen;
  }
  void PrintRows(int count, int width) {
    for (int row = 1; row <= count; ++row) {
      printer_->PrintText(
          std::string(static_cast<std::size_t>(width), static_cast<char>('a' + row % 26)));
    }
  }

  ConsoleSequences console_;
  testing_support::FakeClock clock_;
  testing_support::ScriptedKeys keys_;
  std::optional<EmulatedDisplay> display_;
  errortrap::EndState end_;
  std::optional<console::Printer> printer_;
};

TEST_F(SequenceFrontEndTest, TheConsolesSequencesDrawEveryColourOnBlackAndBlink) {
  Start({25, 80});
  testing_support::PrintEveryColour(*printer_);
  printer_->PrintLine("");
  printer_->SetColor(20);
  printer_->PrintLine(testing_support::kRejectionRows[0]);
  const VtermScreen& screen = Show();
  testing_support::ExpectEveryColourOnBlack(screen);
  EXPECT_EQ(screen.Row(3), testing_support::kRejectionRows[0]);
  EXPECT_TRUE(screen.At(3, 1).blink);
  EXPECT_EQ(screen.At(3, 1).colour, 4);
  EXPECT_FALSE(screen.CursorVisible());
  // Scrolls go out as scrolls of rows 1-24, never as line feeds.
  for (int line = 0; line < 30; ++line) printer_->PrintLine("line");
  Show();
  EXPECT_NE(display_->sent.find("\x1b[1;24r"), std::string::npos);
  EXPECT_EQ(display_->sent.find('\n'), std::string::npos);
}

// On 24 rows the grid's rows 1-24 show as on 25, and row 25 (here the key line) nowhere.
TEST_F(SequenceFrontEndTest, TwentyFourRowsShowRowsOneToTwentyFour) {
  for (int cols : {80, 60}) {
    Start({24, cols});
    printer_->SetKeyLine(true);
    for (int line = 1; line <= 30; ++line) printer_->PrintLine("line " + std::to_string(line));
    printer_->PrintText("last");
    const VtermScreen& screen = Show();
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(screen.Row(row), "line " + std::to_string(row + 7)) << screen.Dump();
    }
    EXPECT_EQ(screen.Row(24), "last") << screen.Dump();
  }
}

// A display that scrolls once its last cell is written, with the ways it has to insert.
class ScrollingCorner : public ConsoleSequences {
 public:
  ScrollingCorner(bool insert_mode, bool insert_character) {
    fixed_ = ConsoleSequences::Fixed();
    fixed_.am = true;
    fixed_.rmam.clear();
    fixed_.smam.clear();
    if (insert_mode) {
      fixed_.smir = "\x1b[4h";
      fixed_.rmir = "\x1b[4l";
    }
    if (!insert_character) fixed_.ich1.clear();
    insert_character_ = insert_character;
  }
  const platform::FixedSequences& Fixed() const override { return fixed_; }
  std::string InsertCharacters(int count) const override {
    return insert_character_ ? ConsoleSequences::InsertCharacters(count) : "";
  }

 private:
  platform::FixedSequences fixed_;
  bool insert_character_;
};

// Printing scrolls as soon as row 24 is full, so its last cell holds text only between two
// events; the grid is filled here by hand to show that moment.
TEST_F(SequenceFrontEndTest, TheLastCellOfADisplayThatScrollsThereIsInsertedOrLeftBlank) {
  const struct {
    bool insert_mode, insert_character;
    const char* through;
    const char* last_glyph;
  } kCases[] = {
      {true, false, "\x1b[4h", "x"},
      {false, true, "\x1b[@", "x"},
      {false, false, "", " "},
  };
  for (const auto& c : kCases) {
    ScrollingCorner corner(c.insert_mode, c.insert_character);
    EmulatedDisplay display(corner, {24, 80}, {}, clock_);
    console::Grid grid;
    for (int col = 1; col <= 80; ++col) {
      grid.Put(1, col, console::Cell{'a', 7});
      grid.Put(24, col, console::Cell{static_cast<std::uint8_t>(col == 80 ? 'x' : 'w'), 14});
    }
    display.Opened(grid);
    display.Flush();
    const VtermScreen& screen = display.screen;
    EXPECT_EQ(screen.Row(1), std::string(80, 'a')) << screen.Dump();  // nothing scrolled
    EXPECT_EQ(screen.Row(24).substr(0, 79), std::string(79, 'w')) << screen.Dump();
    EXPECT_EQ(screen.At(24, 79).colour, 14);
    EXPECT_EQ(screen.At(24, 80).glyph, c.last_glyph) << screen.Dump();
    if (*c.through != '\0') {
      EXPECT_EQ(screen.At(24, 80).colour, 14);
      EXPECT_NE(display.sent.find(c.through), std::string::npos);
    }
  }
}

TEST_F(SequenceFrontEndTest, ADisplayTooSmallShowsANoticeAndOnceLargeEnoughTheWholeGrid) {
  const struct {
    TerminalSize size;
    const char* notice = nullptr;
  } kSizes[] = {
      {{20, 80}, "Window too small: needs 80x24"},
      {{25, 79}, "Window too small: needs 80x24"},
      {{25, 20}, "Too small: 80x24"},
      {{5, 12}, "Needs 80x24"},
      {{3, 3}, "80x"},
  };
  for (const auto& small : kSizes) {
    Start({25, 80});
    PrintRows(23, 80);
    printer_->SetKeyLine(true);
    Show();
    display_->Resize(small.size);
    printer_->PrintLine("more");  // printing goes on, and scrolls, unseen
    const VtermScreen& screen = Show();
    EXPECT_EQ(screen.Row(1), small.notice) << screen.Dump();
    for (int row = 2; row <= small.size.rows; ++row) EXPECT_EQ(screen.Row(row), "");
    display_->Resize({25, 80});
    Show();
    EXPECT_EQ(screen.Row(1), std::string(80, 'c')) << screen.Dump();
    EXPECT_EQ(screen.Row(23), "more");
    EXPECT_EQ(screen.Row(25).substr(0, 9), "1       2");
  }
}

TEST_F(SequenceFrontEndTest, ALargerDisplayShowsTheGridTopLeftAndTheRestBlank) {
  Start({25, 80});
  printer_->SetKeyLine(true);
  PrintRows(24, 80);
  Show();
  display_->screen.Resize(30, 100);
  for (int row = 1; row <= 30; ++row) {
    display_->screen.Feed("\x1b[" + std::to_string(row) + ";1H" + std::string(100, '#'));
  }
  display_->Resize({30, 100});
  const VtermScreen& screen = Show();
  EXPECT_EQ(screen.Row(1), std::string(80, 'c')) << screen.Dump();
  EXPECT_EQ(screen.Row(25).substr(0, 9), "1       2");
  for (int row = 1; row <= 30; ++row) {
    for (int col = row <= 25 ? 81 : 1; col <= 100; ++col) {
      ASSERT_EQ(screen.At(row, col).glyph, " ") << row << "," << col << "\n" << screen.Dump();
    }
  }
}

// Without colours every cell takes the display's default colours; blink stays, and bright
// colours show as bold. The mode is still the colour mode.
TEST_F(SequenceFrontEndTest, WithoutColoursNoColourIsWrittenAndBlinkStays) {
  Start({25, 80}, DrawingChoices{true, false});
  EXPECT_EQ(display_->DisplayMode(), 3);
  for (int colour : {2, 3, 4, 14, 15, 18, 20, 7}) {
    printer_->SetColor(static_cast<std::int16_t>(colour));
    printer_->PrintLine("colour " + std::to_string(colour));
  }
  printer_->ClearScreen();
  printer_->PrintLine("after the clear");
  printer_->SetColor(20);
  printer_->PrintLine("blinking");
  printer_->SetColor(14);
  printer_->PrintLine("bright");
  const VtermScreen& screen = Show();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(screen.At(row, col).colour, -1) << row << "," << col;
      ASSERT_EQ(screen.At(row, col).background, -1) << row << "," << col;
    }
  }
  EXPECT_TRUE(screen.At(2, 1).blink);
  EXPECT_TRUE(screen.At(3, 1).bold);
  EXPECT_FALSE(screen.At(1, 1).blink);
  EXPECT_FALSE(std::regex_search(display_->sent, std::regex("\x1b\\[(3|4|9|10)[0-7]m")));
}

}  // namespace
