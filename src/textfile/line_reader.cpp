/*
 * Each read finds the slot's file, scans one line or item into the buffer that `files` lends, and
 * makes its result from there. The next read overwrites that buffer. A file with an observer gets
 * the same scan, with reports around it.
 */
#include "textfile/line_reader.h"

#include "errortrap/trap.h"
#include "textfile/item_scanner.h"
#include "textfile/item_value.h"
#include "textfile/record_file.h"
#include "textfile/slots.h"

namespace textfile {
namespace {

// Out of the way of the reading that nobody observes.
[[gnu::noinline]] void ScanObserved(RecordFile& file, Slot slot, Manner manner, Collected& buffer) {
  ScanObserver& observer = *file.observer();
  std::uint64_t begin = file.Position();
  observer.ScanBegins(manner, begin, file.Unread());
  // Ends the listening on either way out, a raise included, but only after `Scanned` has been
  // told.
  struct Listening {
    RecordFile& file;
    ~Listening() { file.ListenToRecords(nullptr); }
  } listening{file};
  file.ListenToRecords(&observer);
  Completion how{};
  try {
    how = Scan(file, manner, buffer);
  } catch (...) {
    // A scan that raises midway may leave part of a line in `buffer`, so an empty item is reported
    // instead.
    const Collected nothing;
    observer.Scanned({slot, manner, begin, file.Position(), std::nullopt, nothing});
    throw;
  }
  observer.Scanned({slot, manner, begin, file.Position(), how, buffer});
}

Collected& ScanSlot(Files& files, Slot slot, Manner manner) {
  RecordFile* file = files.FileOnSlot(slot);
  if (file == nullptr) errortrap::RaiseError(errortrap::kBadFileNumber);
  // An output file has no text to give: to the reader it is at its end.
  if (file->mode() != RecordFile::Mode::kInput) errortrap::RaiseError(errortrap::kInputPastEnd);
  Collected& buffer = files.ItemBuffer();
  if (file->observer() != nullptr) [[unlikely]] {
    ScanObserved(*file, slot, manner, buffer);
  } else {
    Scan(*file, manner, buffer);
  }
  return buffer;
}

}  // namespace

std::string ReadLine(Files& files, Slot slot) { return ScanSlot(files, slot, Manner::kLine).text; }

std::string_view ReadLineInPlace(Files& files, Slot slot) {
  return ScanSlot(files, slot, Manner::kLine).text;
}

std::string ReadStringItem(Files& files, Slot slot) {
  return StringValue(ScanSlot(files, slot, Manner::kString));
}

// The item is already taken when its value is worked out: 40000 raises 6, and the next read starts
// after it.
std::int16_t ReadIntegerItem(Files& files, Slot slot) {
  return IntegerValue(ScanSlot(files, slot, Manner::kInteger).text);
}

}  // namespace textfile
