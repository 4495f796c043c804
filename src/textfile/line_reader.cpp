#include "textfile/line_reader.h"

#include "errortrap/trap.h"
#include "textfile/item_scanner.h"
#include "textfile/item_value.h"
#include "textfile/record_file.h"

namespace textfile {
namespace {

// The one item buffer that all reading collects into; it keeps its room between reads.
Collected& ItemBuffer() {
  static Collected buffer = [] {
    Collected fresh;
    fresh.text.reserve(kMaxItemLength);
    return fresh;
  }();
  return buffer;
}

Collected& ScanSlot(Slot slot, Manner manner) {
  RecordFile* file = FileOnSlot(slot);
  if (file == nullptr) errortrap::RaiseError(errortrap::kBadFileNumber);
  // An output file has no text to give: to the reader it is at its end.
  if (file->mode() != RecordFile::Mode::kInput) errortrap::RaiseError(errortrap::kInputPastEnd);
  Collected& buffer = ItemBuffer();
  Scan(*file, manner, buffer);
  return buffer;
}

}  // namespace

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
