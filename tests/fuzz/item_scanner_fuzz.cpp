// Arbitrary file bytes through the line and item reader. The first byte gives the number of
// reads (0 to 64), the next that many bytes choose each read (line, string item, integer
// item, end test), and the rest is the file. Every read must give at most 255 characters or
// raise 62 (or 6 for an integer); the end test never raises, and when it answers true the
// next read raises 62, when false the next line is read without one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "fuzz/fuzz_targets.h"
#include "support/fake_host_file.h"
#include "textfile/item_scanner.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace {

constexpr textfile::Slot kSlot{1};
constexpr std::size_t kMaxReads = 64;

enum class Read { kLine, kString, kInteger, kAtEnd };

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "item scanner fuzz: %s\n", what);
  std::abort();
}

// Runs one read; answers what the end test said, or false for any other read.
bool RunRead(textfile::Files& files, Read read, bool at_end_before, bool end_known) {
  int raised = 0;
  bool at_end = false;
  try {
    switch (read) {
      case Read::kLine:
        Expect(textfile::ReadLine(files, kSlot).size() <= textfile::kMaxItemLength, "long line");
        break;
      case Read::kString:
        Expect(textfile::ReadStringItem(files, kSlot).size() <= textfile::kMaxItemLength,
               "long item");
        break;
      case Read::kInteger:
        textfile::ReadIntegerItem(files, kSlot);
        break;
      case Read::kAtEnd:
        at_end = files.AtEnd(kSlot);
        break;
    }
  } catch (const errortrap::Failure& failure) {
    raised = failure.code.value;
  }
  Expect(raised == 0 || raised == 62 || (raised == 6 && read == Read::kInteger),
         "unexpected error number");
  Expect(read != Read::kAtEnd || raised == 0, "the end test raised");
  if (end_known && at_end_before) Expect(raised == 62 || read == Read::kAtEnd, "read past the end");
  if (end_known && !at_end_before && read == Read::kLine) Expect(raised == 0, "line lost");
  return at_end;
}

}  // namespace

namespace fuzz {

int ItemScannerOneInput(const std::uint8_t* data, std::size_t size) {
  static testing_support::FakeHostFile host;
  if (size == 0) return 0;
  const std::size_t reads =
      std::min({static_cast<std::size_t>(data[0]) % (kMaxReads + 1), size - 1});
  const std::uint8_t* choices = data + 1;
  const std::uint8_t* file = choices + reads;
  host.Reset();
  host.Seed("F", std::string(reinterpret_cast<const char*>(file), size - 1 - reads));
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  files.OpenForInput(kSlot, "F");
  bool at_end = false;
  bool end_known = false;
  for (std::size_t n = 0; n < reads; ++n) {
    Read read = static_cast<Read>(choices[n] % 4);
    at_end = RunRead(files, read, at_end, end_known);
    end_known = read == Read::kAtEnd;
  }
  files.CloseAllFiles();
  Expect(host.OpenNames().empty() && host.misuse.empty(), "file left open or misused");
  return 0;
}

}  // namespace fuzz
