// Reading speed of the line and item reader over a large file held in memory, so that the
// figure is the scanner's own and not the disk's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "errortrap/end_request.h"
#include "textfile/host_file.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace {

using textfile::HostHandle;
using textfile::HostResult;
using textfile::Record;

/// One read-only file in memory; everything but reading is refused.
class MemoryHost : public textfile::HostFile {
 public:
  explicit MemoryHost(std::string bytes) : bytes_(std::move(bytes)) {}

  std::string ProtectedWords() const override { return "Read-only memory"; }
  HostResult<textfile::Entry> Look(std::string_view) override { return textfile::Entry::kWritable; }
  // Any name opens, and the one handle stands for the bytes in memory: `ReadRecord` ignores the
  // handle it is given, so its value decides nothing.
  HostResult<HostHandle> OpenExisting(std::string_view) override { return HostHandle{3}; }
  HostResult<HostHandle> Create(std::string_view) override { return Refusal(); }
  HostResult<> Unlink(std::string_view) override { return {}; }
  HostResult<bool> SameFile(std::string_view, std::string_view) override { return false; }
  HostResult<> Rename(std::string_view, std::string_view) override { return {}; }
  HostResult<> SyncDirectory(std::string_view) override { return {}; }
  HostResult<bool> ReadRecord(HostHandle, std::uint32_t number, Record& record) override {
    // Zeroed before the copy, so that the rest of a short last record holds zeros and not bytes
    // left from the record read before it.
    record.fill(0);
    std::size_t offset = std::size_t{number} * textfile::kRecordSize;
    // Records count from 0. A file that fills its last record exactly ends here, with no empty
    // record handed out, and a number past the end never reaches the subtraction below, which
    // would wrap.
    if (offset >= bytes_.size()) return false;
    std::size_t length = std::min(textfile::kRecordSize, bytes_.size() - offset);
    std::memcpy(record.data(), bytes_.data() + offset, length);
    return true;
  }
  HostResult<> WriteRecord(HostHandle, std::uint32_t, const Record&) override { return Refusal(); }
  HostResult<> Sync(HostHandle) override { return {}; }
  HostResult<> Close(HostHandle) override { return {}; }
  void Drop(HostHandle) noexcept override {}

  std::size_t size() const { return bytes_.size(); }

 private:
  textfile::HostFault Refusal() const {
    return {textfile::HostFault::Kind::kRefused, ProtectedWords()};
  }

  std::string bytes_;
};

constexpr textfile::Slot kSlot{1};
// 8 << 20 is 8388608 bytes, the least a repeated file holds and not its exact size.
constexpr std::size_t kFileBytes = 8 << 20;

// Appends whole units until the size is reached, so no line is cut in the middle. The 82-byte line
// of `ReadLines` goes in 102301 times, for 8388682 bytes, 74 over. `unit` must not be empty, or
// the loop would never end.
std::string Repeat(std::string_view unit) {
  std::string bytes;
  // The last unit starts below `kFileBytes`, so the total stays within this reserve and the string
  // never grows again.
  bytes.reserve(kFileBytes + unit.size());
  while (bytes.size() < kFileBytes) bytes += unit;
  return bytes;
}

// Runs `read` over the whole file until its end, once per iteration.
template <typename Read>
void ReadWholeFile(benchmark::State& state, MemoryHost& host, Read read) {
  const errortrap::EndState end;
  for (auto _ : state) {
    // Made anew in each iteration, so that every pass starts at the first byte with nothing read
    // ahead. Making it, opening and closing are therefore part of the time measured.
    textfile::Files files(host, end);
    files.OpenForInput(kSlot, "BIG.BAT");
    while (!files.AtEnd(kSlot)) benchmark::DoNotOptimize(read(files));
    files.CloseFile(kSlot);
  }
  // Counts the whole file for each iteration, which holds only because the loop above goes on to
  // the end; a `read` that took nothing would keep it from ending.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(host.size()));
}

void ReadLines(benchmark::State& state) {
  MemoryHost host(Repeat(std::string(80, 'x') + "\r\n"));
  // Only the pointer goes to `DoNotOptimize`, so the figure has no copy of the line in it.
  ReadWholeFile(state, host, [](textfile::Files& files) {
    return textfile::ReadLineInPlace(files, kSlot).data();
  });
}
BENCHMARK(ReadLines)->Unit(benchmark::kMillisecond);

// The anchor: the same bytes cut at each line feed with memchr into one reused string, as a
// plain line reader over memory would, with nothing of records, zero bytes or limits.
void SplitLinesWithMemchr(benchmark::State& state) {
  const std::string bytes = Repeat(std::string(80, 'x') + "\r\n");
  std::string line;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
      const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
      const char* stop = found ? static_cast<const char*>(found) : end;
      // The test `stop > at` comes first: for an empty line at the very start, `stop[-1]` would
      // lie before the buffer. The carriage return is left out, so 82 bytes of file give 80 of
      // line.
      line.assign(at, stop > at && stop[-1] == '\r' ? stop - 1 : stop);
      benchmark::DoNotOptimize(line.data());
      // Each repeated unit ends in a line feed, so after the last line this is `end` and the loop
      // stops.
      at = stop + 1;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(SplitLinesWithMemchr)->Unit(benchmark::kMillisecond);

void ReadStringItems(benchmark::State& state) {
  // Three shapes of line in turn: blanks before the text, commas inside quotes, and a comma
  // outside them.
  MemoryHost host(Repeat("  a standard prompt\r\n\"MODE COM1:1200,N,8,1\"\r\nPATH C:\\UTIL,X\r\n"));
  ReadWholeFile(state, host,
                [](textfile::Files& files) { return textfile::ReadStringItem(files, kSlot); });
}
BENCHMARK(ReadStringItems)->Unit(benchmark::kMillisecond);

void ReadIntegerItems(benchmark::State& state) {
  // The numbers mix signs, a fraction, `&H` and an exponent, and are parted by line ends, a comma
  // and a blank, so that no single path through the item reader makes the figure.
  MemoryHost host(Repeat("3\r\n-12,2.5\r\n&HFF 1E2\r\n"));
  ReadWholeFile(state, host,
                [](textfile::Files& files) { return textfile::ReadIntegerItem(files, kSlot); });
}
BENCHMARK(ReadIntegerItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
