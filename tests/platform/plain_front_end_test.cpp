#include "platform/plain_front_end.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <string>

#include "console/printer.h"
#include "platform/code_page.h"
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
    console::Printer printer(front_end, keys, clock);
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

std::string Glyph(std::uint8_t code) { return std::string(platform::GlyphUtf8(code)); }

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

}  // namespace
