#include "platform/plain_front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <csignal>
#include <optional>
#include <string>

#include "console/code_page.h"
#include "console/printer.h"
#include "errortrap/end_request.h"
#include "support/console_fixture.h"

namespace {

#ifdef _WIN32
// A pipe of bytes: no CR put before a line feed.
int pipe(int ends[2]) { return _pipe(ends, 1 << 16, _O_BINARY); }
#endif

// The printer writing a transcript into a pipe, read back once the console is closed.
std::string Transcript(const std::string& text) {
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  {
    platform::PlainFrontEnd front_end(pipe_ends[1]);
    testing_support::ScriptedKeys keys;
    testing_support::FakeClock clock;
    const errortrap::EndState end_state;
    console::Printer printer(front_end, keys, clock, end_state);
    printer.Open();
    printer.PrintLine(text);
    printer.Close(true);
  }
  close(pipe_ends[1]);
  std::string got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
    got.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_ends[0]);
  return got;
}

std::string Glyph(std::uint8_t code) { return std::string(console::GlyphUtf8(code)); }

TEST(PlainTranscript, PrintableAsciiGoesOutAsItIsAndEveryOtherCodeAsItsGlyph) {
  const struct {
    std::string text;
    std::string shown;
  } kCases[] = {
      {" AZaz~", " AZaz~"},
      {"~\x7f", "~" + Glyph(127)},  // 127 is no longer ASCII that shows
      {"A\x01", "A" + Glyph(1)},
      {"\x1b[2J", Glyph(27) + "[2J"},
      {"\x80\xff", Glyph(128) + Glyph(255)},
      // A whole row, then a line end: the row is full, so an empty row follows.
      {std::string(79, 'x') + "\x7f", std::string(79, 'x') + Glyph(127) + "\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Transcript(c.text), c.shown + "\n") << c.text;
  EXPECT_EQ(Glyph(127), "\u2302");
}

// A row is copied in whole runs: one code of another kind anywhere in it still shows as itself,
// in a text that fills the row and in one that does not.
TEST(PlainTranscript, ACodeOfAnotherKindShowsAtAnyPlaceOfARow) {
  for (std::size_t width : {std::size_t{70}, std::size_t{80}}) {
    const std::string kText(width, 'x');
    // A text that fills the row is followed by an empty row after its line end.
    const std::string kEnd = width == 80 ? "\n\n" : "\n";
    for (int code : {1, 13, 127, 200}) {
      for (std::size_t at = 0; at < width; ++at) {
        std::string text = kText;
        text[at] = static_cast<char>(code);
        std::string before = kText.substr(0, at);
        std::string after = kText.substr(at + 1);
        // A carriage return ends the line there.
        std::string shown = code == 13
                                ? before + "\n" + after + "\n"
                                : before + Glyph(static_cast<std::uint8_t>(code)) + after + kEnd;
        EXPECT_EQ(Transcript(text), shown) << "code " << code << " at " << at << " of " << width;
      }
    }
  }
}

// A line printed and flushed into `fd`; what the front end then says of its output.
std::optional<platform::WriteFailure> LostPrinting(int fd) {
  platform::PlainFrontEnd front_end(fd);
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  const errortrap::EndState end_state;
  console::Printer printer(front_end, keys, clock, end_state);
  printer.Open();
  printer.PrintLine("Do you want a standard prompt?");
  front_end.Flush();
  return front_end.Lost();
}

// A transcript that cannot be written asks the run to end, and says why: a reader that has
// gone needs no reason told; a full disk does.
TEST(PlainTranscript, AnOutputThatCannotBeWrittenEndsTheRunAndSaysWhy) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);  // as the program has it
#endif
  std::optional<platform::WriteFailure> lost = LostPrinting(pipe_ends[1]);
  close(pipe_ends[1]);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->kind, platform::WriteFailure::Kind::kReaderGone);
  EXPECT_EQ(lost->reason, "");
  EXPECT_TRUE(errortrap::OutputLost());
  EXPECT_TRUE(errortrap::EndRequested());
#ifndef _WIN32
  errortrap::ResetProcessWideState();
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  lost = LostPrinting(full);
  close(full);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->kind, platform::WriteFailure::Kind::kRefused);
  EXPECT_EQ(lost->reason, "No space left on device");
  EXPECT_TRUE(errortrap::OutputLost());
#endif
}

#ifndef _WIN32
// A transcript given up once an end was requested, as nobody reads it, is no failure.
TEST(PlainTranscript, AnOutputGivenUpAtAnEndIsNotLost) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_GT(fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096), 0);
  const std::string filling(4096, 'x');
  ASSERT_EQ(write(pipe_ends[1], filling.data(), filling.size()), 4096);
  errortrap::RequestEnd(SIGTERM);
  EXPECT_FALSE(LostPrinting(pipe_ends[1]));
  EXPECT_FALSE(errortrap::OutputLost());
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}
#endif

}  // namespace
