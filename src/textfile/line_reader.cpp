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

// Who is told of the reads of which slot.
struct Observing {
  ScanObserver* observer = nullptr;
  Slot slot;
};
errortrap::ProcessWide<Observing> observing;

// Out of the way of the reading that nobody observes.
[[gnu::noinline]] void ScanObserved(RecordFile& file, Slot slot, Manner manner, Collected& buffer) {
  ScanObserver& observer = *observing->observer;
  std::uint64_t begin = file.Position();
  observer.ScanBegins(manner, begin, file.Unread());
  struct Listening {
    RecordFile& file;
    ~Listening() { file.ListenToRecords(nullptr); }
  } listening{file};
  file.ListenToRecords(&observer);
  Completion how{};
  try {
    how = Scan(file, manner, buffer);
  } catch (...) {
    const Collected nothing;
    observer.Scanned({slot, manner, begin, file.Position(), std::nullopt, nothing});
    throw;
  }
  observer.Scanned({slot, manner, begin, file.Position(), how, buffer});
}

Collected& ScanSlot(Slot slot, Manner manner) {
  RecordFile* file = FileOnSlot(slot);
  if (file == nullptr) errortrap::RaiseError(errortrap::kBadFileNumber);
  // An output file has no text to give: to the reader it is at its end.
  if (file->mode() != RecordFile::Mode::kInput) errortrap::RaiseError(errortrap::kInputPastEnd);
  Collected& buffer = ItemBuffer();
  if (observing->observer != nullptr && slot == observing->slot) [[unlikely]] {
    ScanObserved(*file, slot, manner, buffer);
  } else {
    Scan(*file, manner, buffer);
  }
  return buffer;
}

}  // namespace

ObservingScans::ObservingScans(ScanObserver& observer, Slot slot)
    : observer_before_(observing->observer), slot_before_(observing->slot) {
  *observing = {&observer, slot};
}

ObservingScans::~ObservingScans() { *observing = {observer_before_, slot_before_}; }

std::string ReadLine(Slot slot) { return ScanSlot(slot, Manner::kLine).text; }

std::string_view ReadLineInPlace(Slot slot) { return ScanSlot(slot, Manner::kLine).text; }

std::string ReadStringItem(Slot slot) { return StringValue(ScanSlot(slot, Manner::kString)); }

std::int16_t ReadIntegerItem(Slot slot) {
  return IntegerValue(ScanSlot(slot, Manner::kInteger).text);
}

}  // namespace textfile
