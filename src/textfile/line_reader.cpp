#include "textfile/line_reader.h"

#include "errortrap/process_state.h"
#include "errortrap/trap.h"
#include "textfile/item_scanner.h"
#include "textfile/item_value.h"
#include "textfile/record_file.h"

namespace textfile {
namespace {

// The one item buffer that all reading collects into; it keeps its room between reads, and
// nothing else: every scan starts it afresh, so it is no state of the process.
Collected& ItemBuffer() {
  static Collected buffer = [] {
    Collected fresh;
    fresh.text.reserve(kMaxItemLength);
    return fresh;
  }();
  return buffer;
}

errortrap::ProcessWide<ScanObserver*> scan_observer;

// Out of the way of the reading that nobody observes.
[[gnu::noinline]] void ScanObserved(RecordFile& file, Manner manner, Collected& buffer) {
  std::uint64_t begin = file.Position();
  Completion how = Scan(file, manner, buffer);
  (*scan_observer)->Scanned({manner, begin, file.Position(), how, buffer});
}

Collected& ScanSlot(Slot slot, Manner manner) {
  RecordFile* file = FileOnSlot(slot);
  if (file == nullptr) errortrap::RaiseError(errortrap::kBadFileNumber);
  // An output file has no text to give: to the reader it is at its end.
  if (file->mode() != RecordFile::Mode::kInput) errortrap::RaiseError(errortrap::kInputPastEnd);
  Collected& buffer = ItemBuffer();
  if (*scan_observer != nullptr) [[unlikely]] {
    ScanObserved(*file, manner, buffer);
  } else {
    Scan(*file, manner, buffer);
  }
  return buffer;
}

}  // namespace

void ObserveScans(ScanObserver* observer) { *scan_observer = observer; }

std::string ReadLine(Slot slot) { return ScanSlot(slot, Manner::kLine).text; }

void ReadLine(Slot slot, std::string& line) {
  // The buffer takes the old line's room in exchange: the next scan clears it anyway.
  line.swap(ScanSlot(slot, Manner::kLine).text);
}

std::string ReadStringItem(Slot slot) { return StringValue(ScanSlot(slot, Manner::kString)); }

std::int16_t ReadIntegerItem(Slot slot) {
  return IntegerValue(ScanSlot(slot, Manner::kInteger).text);
}

}  // namespace textfile
