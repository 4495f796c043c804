#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textfile/item_scanner.h"
#include "textfile/record_file.h"
#include "textfile/slots.h"

/// Reading text from a file open for input: whole lines, and comma- or line-delimited items.
namespace textfile {

/// The next line of the file on `slot` of `files`, without its line end; at most 255
/// characters. 52, 62.
std::string ReadLine(Files& files, Slot slot);
/// As `ReadLine`, but where the reader holds it, until the next read of any slot of `files`: a
/// reader that only looks at each line neither copies nor allocates.
std::string_view ReadLineInPlace(Files& files, Slot slot);
/// The next string item; at most 255 characters. 52, 62.
std::string ReadStringItem(Files& files, Slot slot);
/// The next integer item, rounded, -32768 to 32767. 52, 62, 6.
std::int16_t ReadIntegerItem(Files& files, Slot slot);

/// What one read took from its file: the offsets of the first byte it took (blanks before an
/// item included) and of the byte after the last, what completed it, and what it collected.
struct ScanReport {
  Slot slot;
  Manner manner = Manner::kLine;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  /// None when the read raised: the text had ended before the line or item began, or the
  /// file could not be read. `collected` is then empty.
  std::optional<Completion> how;
  const Collected& collected;
};

/// Told of every read of the file it observes as the read goes: where it begins and the bytes
/// already in the buffer from there, each record it reads in (the bytes come in order and each
/// once, a short last record with its zero filler), then what it took, also when it raised. The
/// bytes past `end` come again with the next read, as those already in the buffer.
class ScanObserver : public RecordListener {
 public:
  virtual void ScanBegins(Manner manner, std::uint64_t begin, std::string_view in_buffer) = 0;
  virtual void Scanned(const ScanReport& report) = 0;

 protected:
  ~ScanObserver() = default;
};

}  // namespace textfile
