#pragma once

#include <cstdint>
#include <string>

#include "textfile/item_scanner.h"
#include "textfile/slots.h"

/// Reading text from a file open for input: whole lines, and comma- or line-delimited items.
namespace textfile {

/// The next line, without its line end; at most 255 characters. 52, 62.
std::string ReadLine(Slot slot);
/// As `ReadLine`, into `line`: read after read into the same string, nothing is allocated once
/// it has room for the longest line. `line` is unchanged when this raises.
void ReadLine(Slot slot, std::string& line);
/// The next string item; at most 255 characters. 52, 62.
std::string ReadStringItem(Slot slot);
/// The next integer item, rounded, -32768 to 32767. 52, 62, 6.
std::int16_t ReadIntegerItem(Slot slot);

/// What one read took from its file: the offsets of the first byte it took (blanks before an
/// item included) and of the byte after the last, what completed it, and what it collected.
struct ScanReport {
  Manner manner;
  std::uint64_t begin;
  std::uint64_t end;
  Completion how;
  const Collected& collected;
};

/// Told of every line and item read, right after its scan and before it becomes a value; a
/// scan that raises tells nothing.
class ScanObserver {
 public:
  virtual void Scanned(const ScanReport& report) = 0;

 protected:
  ~ScanObserver() = default;
};

/// Tells `observer` of every read from now on; none, as at the start, tells no one.
void ObserveScans(ScanObserver* observer);

}  // namespace textfile
