/*
 * Tests how lines, string items and integer items are read from a text file held in 128-byte
 * records, with a fake host supplying the bytes. Most tests are tables: Run opens the file,
 * performs one read for each letter of a script and turns each value or raised error number into
 * text, and Check compares the list. The reads of a script share one file position, so each
 * expected entry depends on what the reads before it consumed. The later tests follow an
 * observer's notes on each read, and a request to end that is pending while a very long line is
 * read.
 */
#include "textfile/line_reader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "support/fake_host_file.h"
#include "support/raised.h"
#include "textfile/record_file.h"

namespace {

using testing_support::Raised;
using namespace std::string_literals;

constexpr textfile::Slot kSlot{2};
// Byte 26 ends the text wherever it stands, and what follows it is not read. Cases without it run
// on to the end of the last record, its zero filler included.
const std::string kEnd = "\x1A";

// Lines of `width` characters, each ended by CR LF when `line_ends` is set, `count` of them.
std::string Lines(int count, std::size_t width, bool line_ends = true) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    text += std::string(width, static_cast<char>('a' + n));
    // With `line_ends` false the lines are still separated by CR LF; only the last goes without.
    if (line_ends || n + 1 < count) text += "\r\n";
  }
  return text;
}

// Runs a script of reads over a file holding `bytes`: L ReadLine, S ReadStringItem,
// I ReadIntegerItem, E AtEnd. Each read gives its value ("end" or "more" for AtEnd), or "!"
// and the error number it raised.
std::vector<std::string> Run(const std::string& bytes, std::string_view script,
                             textfile::ScanObserver* observer = nullptr) {
  testing_support::FakeHostFile host;
  host.Seed("T.TXT", bytes);
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  files.OpenForInput(kSlot, "T.TXT", observer);
  std::vector<std::string> results;
  for (char op : script) {
    std::string out;
    // Each read is caught on its own, so the script goes on after an error and the next letters
    // show what state the failure left.
    int code = Raised([&] {
      switch (op) {
        case 'L':
          out = textfile::ReadLine(files, kSlot);
          break;
        case 'S':
          out = textfile::ReadStringItem(files, kSlot);
          break;
        case 'I':
          out = std::to_string(textfile::ReadIntegerItem(files, kSlot));
          break;
        default:
          out = files.AtEnd(kSlot) ? "end" : "more";
      }
    });
    // A read that raised has left `out` empty; its number is noted instead.
    results.push_back(code != 0 ? "!" + std::to_string(code) : out);
  }
  files.CloseAllFiles();
  return results;
}

using Results = std::vector<std::string>;

// One row of a table; `expected` has one entry for each letter of `script`.
struct Case {
  std::string name;
  std::string bytes;
  std::string_view script;
  Results expected;
};

// A mismatch is reported with the case's name, and the rest of the table still runs.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Run(c.bytes, c.script), c.expected) << c.name;
}

// Without a byte 26 the data ends with its last record. Ten lines of 18 characters and CR LF make
// 200 bytes, which leave 56 zero bytes in the second record: AtEnd still says more, and the next
// line is empty because zero bytes are dropped. Eight lines of 30 make 256 bytes, two full
// records, so there is no filler and no extra line.
TEST(ReadLine, FollowsTheEndOfTheTextAndTheRecords) {
  std::vector<std::string> two_hundred;
  for (int n = 0; n < 10; ++n) two_hundred.emplace_back(18, static_cast<char>('a' + n));
  Results lines_then_extra = two_hundred;
  lines_then_extra.insert(lines_then_extra.end(), {"more", "", "end", "!62"});
  Results lines_then_end = two_hundred;
  lines_then_end.insert(lines_then_end.end(), {"end", "!62"});
  Results eight;
  for (int n = 0; n < 8; ++n) eight.push_back(std::string(30, static_cast<char>('a' + n)));
  Results eight_then_end = eight;
  eight_then_end.insert(eight_then_end.end(), {"end", "!62"});
  // Nine lines of 20 bytes and 20 more characters make 200 again, but here the filler belongs to
  // the unended line and is dropped from it, so no empty line follows.
  std::string unended_200 = Lines(9, 18) + std::string(20, 'j');
  Results unended_lines = two_hundred;
  unended_lines.back() = std::string(20, 'j');
  unended_lines.insert(unended_lines.end(), {"end", "!62"});

  // Reading at the end raises 62 and moves nothing: the empty file answers "end" both before and
  // after the failed read.
  Check({
      {"empty file", "", "ELE", {"end", "!62", "end"}},
      {"byte 26 first", kEnd + "text\r\n", "EL", {"end", "!62"}},
      // 200 bytes: the zero bytes of the short last record read as one more, empty, line.
      {"200 bytes with line end", Lines(10, 18), "LLLLLLLLLLELEL", lines_then_extra},
      {"256 bytes with line end", Lines(8, 30), "LLLLLLLLEL", eight_then_end},
      {"200 bytes without line end", unended_200, "LLLLLLLLLLEL", unended_lines},
      {"256 bytes without line end", Lines(7, 30) + std::string(32, 'h'), "LLLLLLLLEL",
       [&] {
         // Seven lines take 224 bytes, and 32 characters without a line end fill the second record
         // to 256.
         Results r = eight;
         r[7] = std::string(32, 'h');
         r.insert(r.end(), {"end", "!62"});
         return r;
       }()},
      {"last line unended", "one\r\ntwo" + kEnd, "LLE", {"one", "two", "end"}},
      {"AtEnd takes nothing", "A" + kEnd, "ELE", {"more", "A", "end"}},
  });
}

// A CR ends a line and takes an LF right after it along. An LF by itself is text, and so is a CR
// that directly follows an LF: of LF CR CR, only the second CR ends the line. A line also
// completes at 255 characters, with nothing after them consumed, so 300 characters read as 255 and
// 45, and a CR LF straight after the 255th gives an empty line of its own.
TEST(ReadLine, EndsLinesAsTheTextSays) {
  Check({
      {"CR alone", "A\rB\r" + kEnd, "LLE", {"A", "B", "end"}},
      {"LF alone", "A\nB\n" + kEnd, "LE", {"A\nB\n", "end"}},
      {"LF then CR", "A\n\rB\r\nC" + kEnd, "LLE", {"A\n\rB", "C", "end"}},
      {"LF CR CR", "A\n\r\rB" + kEnd, "LL", {"A\n\r", "B"}},
      {"LF and byte 26", "abc\n" + kEnd, "LEL", {"abc\n", "end", "!62"}},
      {"CR at the end", "A\r" + kEnd, "LE", {"A", "end"}},
      {"zero bytes dropped", "A\0B\r\n"s + kEnd, "LE", {"AB", "end"}},
      {"blanks, commas, quotes kept", "  \"A, B\"  \r\n" + kEnd, "L", {"  \"A, B\"  "}},
      {"300 characters",
       std::string(300, 'x') + "\r\n" + kEnd,
       "LLE",
       {std::string(255, 'x'), std::string(45, 'x'), "end"}},
      {"255 then CR LF",
       std::string(255, 'x') + "\r\nY\r\n" + kEnd,
       "LLLE",
       {std::string(255, 'x'), "", "Y", "end"}},
      // The CR is the last byte of record 0; the byte after it comes from record 1 and is
      // given back there.
      {"CR at a record's end",
       std::string(127, 'a') + "\rB\r\n" + kEnd,
       "LLE",
       {std::string(127, 'a'), "B", "end"}},
  });
}

// A line is taken in runs of bytes from 32 up, across records: a byte below 32 anywhere in
// it, wherever the line starts in its record, must still be seen for what it is.
TEST(ReadLine, SeesAByteBelow32AtAnyPlaceOfTheLineAndOfItsRecords) {
  for (char byte : {'\t', '\0'}) {  // a tab is kept, a zero byte dropped
    // The long line starts at byte `before` + 2, from 2 to 129, and so once at each of the 128
    // places in a record.
    for (std::size_t before = 0; before < textfile::kRecordSize; ++before) {
      for (std::size_t at = 0; at < 100; ++at) {
        std::string line(100, 'x');
        line[at] = byte;
        std::string shown = line;
        if (byte == '\0') shown.erase(at, 1);
        std::string first(before, 'y');
        // The leading :: is needed, since inside a TEST plain Run would find the member of
        // testing::Test. The first mismatch stops the test, as the loops make 2 x 128 x 100 =
        // 25600 files. Reading "z" afterwards shows that the long line ended at the right byte.
        ASSERT_EQ(::Run(first + "\r\n" + line + "\r\nz\r\n" + kEnd, "LLLE"),
                  (Results{first, shown, "z", "end"}))
            << int{byte} << " at " << at << " of a line after " << before << " bytes";
      }
    }
  }
}

TEST(ReadLine, InPlaceGivesTheSameLines) {
  // Lines that cross records, reach the limit, hold zero bytes and end in every way.
  std::string bytes = Lines(3, 82) + std::string(300, 'L') + "\r\n" + std::string(126, 'z') +
                      "\0\0\r\nA\rB\nC\r\n"s + Lines(4, 127) + kEnd;
  testing_support::FakeHostFile host;
  host.Seed("T.TXT", bytes);
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  constexpr textfile::Slot kOther{3};
  files.OpenForInput(kSlot, "T.TXT");
  // The same file on a second slot has a position of its own, so the two ways of reading can go
  // through it in step.
  files.OpenForInput(kOther, "T.TXT");
  int lines = 0;
  while (!files.AtEnd(kSlot)) {
    std::string line(textfile::ReadLineInPlace(files, kSlot));  // held only until the next read
    EXPECT_EQ(line, textfile::ReadLine(files, kOther)) << "line " << lines;
    ++lines;
  }
  // Three lines of 82, two pieces of the 300 characters (255 and 45), the z's with their zero
  // bytes dropped, "A", "B", LF, "C" as one line, and four of 127: 3 + 2 + 1 + 1 + 1 + 4.
  EXPECT_EQ(lines, 12);
  EXPECT_TRUE(files.AtEnd(kOther));
  EXPECT_EQ(Raised([&] { textfile::ReadLineInPlace(files, kSlot); }), 62);
  files.CloseAllFiles();
}

// Blanks around an item are trimmed and a comma or line end completes it; quotes keep blanks,
// commas and line ends. After a closing quote, blanks and then one comma or line end are taken
// along, but a word there is the next item. A tab before the quote changes this: the item runs on
// to the comma, giving X and losing y. An LF is dropped, with a CR that follows it. The limit of
// 255 leaves the next byte unread, so a comma there gives an empty item.
TEST(ReadStringItem, SplitsAndTrimsItems) {
  Check({
      {"trimmed", "  Mouse driver   \r\n" + kEnd, "SE", {"Mouse driver", "end"}},
      {"quotes keep commas and blanks", "\"  A,B  \"\r\n" + kEnd, "SE", {"  A,B  ", "end"}},
      {"comma", "A,B" + kEnd, "SSE", {"A", "B", "end"}},
      {"comma at a line's end", "A,\r\nB\r\n" + kEnd, "SSSE", {"A", "", "B", "end"}},
      {"quoted across a line end", "\"A\r\nB\",C\r\n" + kEnd, "SSE", {"A\r\nB", "C", "end"}},
      {"quote left open", "\"abc\r\n" + kEnd, "SES", {"abc\r\n", "end", "!62"}},
      {"opening quote at the end", "\"" + kEnd, "SE", {"", "end"}},
      {"empty quotes", "\"\",x" + kEnd, "SS", {"", "x"}},
      {"blanks and comma after a quote", "\"A\"  ,B" + kEnd, "SS", {"A", "B"}},
      {"a word after a quote", "\"A\" x" + kEnd, "SS", {"A", "x"}},
      {"CR LF after a quote", "\"A\"\r\nB" + kEnd, "SSE", {"A", "B", "end"}},
      {"CR alone after a quote", "\"A\"\rB" + kEnd, "SSE", {"A", "B", "end"}},
      {"quote after a tab", "\t\"X\" y,Z" + kEnd, "SS", {"X", "Z"}},
      {"LF dropped", "A\nB\n\rC\r\nD" + kEnd, "SS", {"ABC", "D"}},
      {"only blanks left", "A\r\n   " + kEnd, "SSE", {"A", "!62", "end"}},
      {"blank line", "\r\nA" + kEnd, "SS", {"", "A"}},
      {"255 then a comma",
       std::string(255, 'x') + ",B\r\n" + kEnd,
       "SSSE",
       {std::string(255, 'x'), "", "B", "end"}},
      {"255 in quotes",
       "\"" + std::string(256, 'q') + "\"" + kEnd,
       "SS",
       {std::string(255, 'q'), "q\""}},
      {"200 bytes: one extra empty item", Lines(10, 18), "SSSSSSSSSSSS",
       [] {
         Results r;
         for (int n = 0; n < 10; ++n) r.push_back(std::string(18, static_cast<char>('a' + n)));
         // The zero filler of the second record gives one empty item; after it nothing is left,
         // which raises 62.
         r.insert(r.end(), {"", "!62"});
         return r;
       }()},
      {"last item at the end of the data", "A,B", "SSS", {"A", "B", "!62"}},
  });
}

// A comma, a blank or a line end completes an item, and the digits it starts with give the number,
// 0 when there are none. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range is
// checked after rounding, so 32767.5 becomes 32768 and raises 6, yet the item is consumed and the
// next read gives 7. &H takes 16-bit patterns, so &HFFFF is -1; &O17 and &17 are both octal, 15.
TEST(ReadIntegerItem, ReadsNumbersFromItems) {
  Check({
      {"letters after digits", "12abc\r\n" + kEnd, "IE", {"12", "end"}},
      {"a word after a blank", "12 word\r\n" + kEnd, "ISE", {"12", "word", "end"}},
      {"rounding", "2.5,-2.5,0.4\r\n" + kEnd, "III", {"3", "-3", "0"}},
      {"empty line", "\r\n5" + kEnd, "II", {"0", "5"}},
      {"the range", "32767,-32768\r\n" + kEnd, "II", {"32767", "-32768"}},
      {"overflow consumes the item", "32768,32767.5,7\r\n" + kEnd, "III", {"!6", "!6", "7"}},
      {"patterns", "&HFFFF,&O17,&17\r\n" + kEnd, "III", {"-1", "15", "15"}},
      {"exponents", "1E2,0D39\r\n" + kEnd, "II", {"100", "!6"}},
      {"blanks then a comma", "1 , 2\r\n" + kEnd, "IIE", {"1", "2", "end"}},
      {"blanks then CR LF", "1  \r\n2" + kEnd, "IIE", {"1", "2", "end"}},
      {"LF kept and passed over", "1\n\r2\r\n" + kEnd, "IE", {"12", "end"}},
      {"LF counts toward 255", std::string(255, '\n') + "5\r\n" + kEnd, "II", {"0", "5"}},
      {"200 bytes: one extra zero",
       "3\r\n" + std::string(193, 'x') + "\r\n",
       "IIII",
       {"3", "0", "0", "!62"}},
  });
}

// Notes each read as "begin-end completion text /bytes it had from its begin", and a read that
// raised as "begin-end raised".
class ScanLog : public textfile::ScanObserver {
 public:
  // `had` starts again with each read from the bytes still in the buffer, and RecordRead adds
  // every record fetched on the way: once 2 bytes of a 128-byte record are used, the next read has
  // 126.
  void ScanBegins(textfile::Manner, std::uint64_t begin, std::string_view in_buffer) override {
    began = begin;
    had = in_buffer.size();
  }
  void RecordRead(std::string_view record) override { had += record.size(); }
  void Scanned(const textfile::ScanReport& r) override {
    // Indexed by the completion's numeric value, so the words must keep the order of its
    // enumerators.
    const char* kCompletions[] = {"line", "comma", "quote", "blank", "limit", "end"};
    EXPECT_EQ(r.begin, began);
    std::string span = std::to_string(r.begin) + "-" + std::to_string(r.end) + " ";
    // A read that raised has no completion; it is noted by its span alone, before `how` is
    // dereferenced.
    if (!r.how) {
      seen.push_back(span + "raised");
      return;
    }
    seen.push_back(span + kCompletions[static_cast<int>(*r.how)] + " " + r.collected.text + " /" +
                   std::to_string(had));
    EXPECT_EQ(r.slot, kSlot);
  }
  std::vector<std::string> seen;
  std::uint64_t began = 0;
  std::size_t had = 0;
};

// A span includes what the read passed over, so each begins where the last ended: 4-10 covers a
// blank, the quoted q and the two blanks behind it. In the second case 126 characters and CR LF
// fill record 0, and the next line begins at 128. Byte 26 is not consumed: that line ends at 130,
// and the failing read begins and ends there. The limit case stops at 255 with two records, 256
// bytes, fetched.
TEST(ScanObserver, SeesWhereEachReadBeganAndEndedWhatCompletedItAndTheBytesRead) {
  const struct {
    const char* what;
    std::string bytes;
    std::string_view script;
    Results seen;
  } kCases[] = {
      {"items and their separators",
       "2 x, \"q\"  y\r\n" + kEnd,
       "ISSS",
       {"0-2 blank 2 /128", "2-4 comma x /126", "4-10 quote q /124", "10-13 line y /118"}},
      {"across a record, then the byte 26",
       std::string(126, 'a') + "\r\nbb" + kEnd + "cc",
       "LLL",
       {"0-128 line " + std::string(126, 'a') + " /128", "128-130 end bb /128", "130-130 raised"}},
      {"the filler of a short record, then nothing",
       "a\r\n",
       "LLL",
       {"0-3 line a /128", "3-128 end  /125", "128-128 raised"}},
      {"a line through three records",
       std::string(300, 'z'),
       "L",
       {"0-255 limit " + std::string(255, 'z') + " /256"}},
  };
  for (const auto& c : kCases) {
    ScanLog log;
    ::Run(c.bytes, c.script, &log);
    EXPECT_EQ(log.seen, c.seen) << c.what;
  }
}

// An observer is the file's: the same file open on another slot, or another file, tells it
// nothing.
TEST(ScanObserver, IsToldOfTheFileItObservesOnly) {
  ScanLog first;
  ScanLog second;
  testing_support::FakeHostFile host;
  host.Seed("A.TXT", "a\r\n" + kEnd);
  host.Seed("B.TXT", "b\r\n" + kEnd);
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  files.OpenForInput(textfile::Slot{1}, "A.TXT", &first);
  files.OpenForInput(kSlot, "B.TXT", &second);
  // The same file as on `kSlot`, but opened without an observer and with its own position.
  files.OpenForInput(textfile::Slot{3}, "B.TXT");
  EXPECT_EQ(textfile::ReadLine(files, textfile::Slot{3}), "b");
  EXPECT_EQ(textfile::ReadLine(files, kSlot), "b");
  EXPECT_EQ(Raised([&] { textfile::ReadLine(files, kSlot); }), 62);
  // Only the two reads on `kSlot` appear, the first from byte 0 although slot 3 had already read
  // the same line.
  EXPECT_EQ(second.seen, (Results{"0-3 line b /128", "3-3 raised"}));
  EXPECT_TRUE(first.seen.empty());
  files.CloseAllFiles();
}

}  // namespace

namespace {

// One line longer than anything else in the file, or a long run of the zero bytes that reading
// drops: a request to end is honoured as the reader goes, not only between lines, but once
// the end sequence has begun the reading lets it finish.
TEST(LineReaderSafePoint, AnEndRequestIsHonouredWithinOneLongLine) {
  // The x's complete a line every 255 bytes, but zero bytes are dropped and never fill one: a
  // single read would go through the whole mebibyte, so the request must be noticed inside it.
  for (char filler : {'x', '\0'}) {
    testing_support::FakeHostFile host;
    host.Seed("T.TXT", std::string(1 << 20, filler) + "\r\n");  // 8192 records
    errortrap::EndState end_state;
    textfile::Files files(host, end_state);
    files.OpenForInput(kSlot, "T.TXT");
    // The request is pending before the first read; no signal is delivered.
    errortrap::RequestEnd(SIGTERM);
    // Counted from here, so that opening the file is left out.
    const std::size_t calls_before = host.calls();
    EXPECT_THROW(while (!files.AtEnd(kSlot)) textfile::ReadLineInPlace(files, kSlot),
                 errortrap::BreakRequest)
        << static_cast<int>(filler);
    // At one 128-byte record a call, 512 calls are 64 KiB.
    EXPECT_LE(host.calls() - calls_before, 512u) << "read on for more than 64 KiB";

    // The request is still pending, but once the end sequence has begun it no longer interrupts:
    // the same loop goes on from where it was broken off and reaches the end of the file.
    end_state.Begin();
    while (!files.AtEnd(kSlot)) textfile::ReadLineInPlace(files, kSlot);
    // The request belongs to the process and not to these objects, so it is reset before the next
    // filler's pass.
    errortrap::ResetProcessWideState();
    files.CloseFile(kSlot);
  }
}

}  // namespace
