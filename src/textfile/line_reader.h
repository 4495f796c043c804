#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  Slot slot;
  Manner manner;
  std::uint64_t begin;
  std::uint64_t end;
  /// None when the read raised: the text had ended before the line or item began, or the
  /// file could not be read. `collected` is then empty.
  std::optional<Completion> how;
  const Collected& collected;
  /// The file's bytes from `begin` on, as far as they have been read: those the read took and
  /// the rest of the record it stopped in (a short last record with its zero filler).
  std::string_view read;
};

/// Told of every line and item read from one slot, right after its scan and before it
/// becomes a value, and of a read that raised, before the failure goes on.
class ScanObserver {
 public:
  virtual void Scanned(const ScanReport& report) = 0;

 protected:
  ~ScanObserver() = default;
};

/// While it lives, `observer` is told of every read of `slot`; at its end the observer
/// before it is told again.
class ObservingScans {
 public:
  ObservingScans(ScanObserver& observer, Slot slot);
  ~ObservingScans();
  ObservingScans(const ObservingScans&) = delete;
  ObservingScans& operator=(const ObservingScans&) = delete;

 private:
  ScanObserver* observer_before_;
  Slot slot_before_;
};

}  // namespace textfile
