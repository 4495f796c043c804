#include "platform/posix/terminal_front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "console/printer.h"
#include "errortrap/end_request.h"
#include "support/console_fixture.h"
#include "support/pty_program.h"
#include "support/vterm_screen.h"

namespace {

using testing_support::VtermScreen;

// The printer drawing through the terminal front end on a pseudo-terminal, whose master side
// feeds a terminal emulator. Each step's output is read at once: it stays far below what the
// pseudo-terminal holds.
class TerminalFrontEndTest : public ::testing::Test {
 protected:
  TerminalFrontEndTest()
      : description_(platform::TerminalDescription::Load("xterm-256color")),
        front_end_(OpenPty(), *description_, guard_, {}, clock_),
        printer_(front_end_, keys_, clock_, end_) {}
  ~TerminalFrontEndTest() override {
    guard_.Release();
    close(master_);
    close(slave_);
  }

  int OpenPty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    openpty(&master_, &slave_, nullptr, nullptr, &size);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return slave_;
  }
  // Brings the terminal up to date and reads what it was sent; returns the bytes.
  std::string Show() {
    front_end_.Flush();
    return Sent();
  }
  // What the terminal was sent until now, fed to the screen. A zero byte written after it
  // comes out last, so no wait on the clock is needed to tell that nothing more is on its way.
  std::string Sent() {
    constexpr char kMark = '\0';
    EXPECT_EQ(write(slave_, &kMark, 1), 1);
    std::string got;
    char buffer[4096];
    while (got.empty() || got.back() != kMark) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 10000) <= 0) {
        ADD_FAILURE() << "the terminal's output never came";
        break;
      }
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    if (!got.empty() && got.back() == kMark) got.pop_back();
    screen_.Feed(got);
    return got;
  }
  void Resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
    screen_.Resize(rows, cols);
    std::raise(SIGWINCH);  // the kernel tells only a terminal's own processes
  }

  int master_ = -1;
  int slave_ = -1;
  std::unique_ptr<platform::TerminalDescription> description_;
  platform::TerminalGuard guard_;
  testing_support::FakeClock clock_;
  platform::TerminalFrontEnd front_end_;
  testing_support::ScriptedKeys keys_;
  errortrap::EndState end_;
  console::Printer printer_;
  VtermScreen screen_{25, 80};
};

TEST_F(TerminalFrontEndTest, EveryColourOnBlackAndBlinkForTheHighSixteen) {
  printer_.Open();
  testing_support::PrintEveryColour(printer_);
  Show();
  testing_support::ExpectEveryColourOnBlack(screen_);
  EXPECT_FALSE(screen_.CursorVisible());
}

TEST_F(TerminalFrontEndTest, KeyLineOnRowTwentyFiveStaysWhileRowsScrollAsARegion) {
  printer_.Open();
  printer_.SetKeyLine(true);
  Show();
  EXPECT_EQ(screen_.Row(25),
            "1       2       3       4       5       6       7       8       9       0");
  std::string sent;
  for (int line = 1; line <= 40; ++line) {
    printer_.PrintLine("line " + std::to_string(line));
    sent += Show();
  }
  EXPECT_EQ(screen_.Row(1), "line 18") << screen_.Dump();
  EXPECT_EQ(screen_.Row(23), "line 40");
  EXPECT_EQ(screen_.Row(24), "");
  EXPECT_EQ(screen_.Row(25),
            "1       2       3       4       5       6       7       8       9       0");
  EXPECT_EQ(screen_.At(25, 1).colour, 7);
  // Each line went up as a scroll of rows 1-24: a few bytes a line, no rows rewritten.
  EXPECT_NE(sent.find("\x1b[1;24r"), std::string::npos);
  EXPECT_LT(sent.size(), 40u * 30u);
}

// Printing goes out without a flush once the lag has passed, and not before: the front end
// looks at the clock only after a stretch of work, so each pass prints well beyond one.
TEST_F(TerminalFrontEndTest, PrintedOutputGoesOutOnceTheLagHasPassed) {
  printer_.Open();
  Show();
  const std::string kLine(79, 'p');
  for (int line = 1; line <= 12; ++line) printer_.PrintLine(kLine);
  EXPECT_EQ(Sent(), "");
  clock_.Advance(platform::FlushPacer::kMaxLag - std::chrono::milliseconds(1));
  for (int line = 13; line <= 18; ++line) printer_.PrintLine(kLine);
  EXPECT_EQ(Sent(), "");
  clock_.Advance(std::chrono::milliseconds(1));
  for (int line = 19; line <= 24; ++line) printer_.PrintLine(kLine);
  EXPECT_NE(Sent(), "");
  EXPECT_EQ(screen_.Row(1), kLine) << screen_.Dump();
  EXPECT_EQ(screen_.Row(18), kLine) << screen_.Dump();
}

TEST_F(TerminalFrontEndTest, EscapeSequencesInTextShowAsGlyphs) {
  printer_.Open();
  printer_.PrintLine("MORVANTIC");
  printer_.PrintLine("\x1b[2J");
  printer_.PrintLine("\x1b]0;PWNED");
  printer_.PrintLine(
      "A\x9b"
      "31mB\x80\xff");
  Show();
  EXPECT_EQ(screen_.Row(1), "MORVANTIC");
  EXPECT_EQ(screen_.Row(2), "\u2190[2J");
  EXPECT_EQ(screen_.Row(3), "\u2190]0;PWNED");
  EXPECT_EQ(screen_.Row(4), "A\u00a231mB\u00c7\u00a0");
  EXPECT_EQ(screen_.At(4, 6).colour, 7);
  EXPECT_EQ(screen_.Title(), "");
}

// The resize is told by SIGWINCH, which the guard hands on at the next flush.
TEST_F(TerminalFrontEndTest, AShrunkTerminalShowsANoticeAndOnceLargeEnoughTheWholeGrid) {
  printer_.Open();
  for (int line = 1; line <= 23; ++line)
    printer_.PrintText(std::string(80, static_cast<char>('a' + line % 26)));
  printer_.SetKeyLine(true);
  Show();
  Resize(20, 30);
  Show();
  EXPECT_EQ(screen_.Row(1), "Window too small: needs 80x24") << screen_.Dump();
  EXPECT_EQ(screen_.Row(2), "");
  printer_.PrintLine("more");  // printing goes on, and scrolls, unseen
  Show();
  Resize(25, 80);
  Show();
  EXPECT_EQ(screen_.Row(1), std::string(80, 'c')) << screen_.Dump();
  EXPECT_EQ(screen_.Row(23), "more");
  EXPECT_EQ(screen_.Row(25).substr(0, 9), "1       2");
}

TEST_F(TerminalFrontEndTest, ClosingShowsTheCursorWherePrintingLeftIt) {
  printer_.Open();
  printer_.PrintLine("MORVANTIC");
  printer_.PrintText("abc");
  printer_.Close(true);
  Show();
  EXPECT_TRUE(screen_.CursorVisible());
  EXPECT_EQ(screen_.Cursor(), std::make_pair(2, 4));
  EXPECT_FALSE(screen_.KeypadTransmit());
  EXPECT_EQ(screen_.Row(1), "MORVANTIC");  // the content stays
}

}  // namespace
