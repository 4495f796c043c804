#include "dialogue/options_file.h"

#include <cstddef>

#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace dialogue {

void OpenOptionsFile(textfile::Files& files, std::string_view name,
                     textfile::ScanObserver* observer) {
  files.OpenForInput(kOptionsSlot, name, observer);
}

std::int16_t ReadCount(textfile::Files& files) {
  return textfile::ReadIntegerItem(files, kOptionsSlot);
}

std::string& TableSlot(std::span<std::string> table, std::int16_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > table.size()) {
    errortrap::RaiseError(errortrap::kSubscriptOutOfRange);
  }
  return table[static_cast<std::size_t>(index - 1)];
}

void ReadItemsInto(textfile::Files& files, std::span<std::string> table, std::int16_t count,
                   std::int16_t& index) {
  for (int at = 1; at <= count; ++at) {
    index = static_cast<std::int16_t>(at);
    // The slot is found before the item is read, so an item beyond the table stays unread.
    std::string& slot = TableSlot(table, index);
    slot = textfile::ReadStringItem(files, kOptionsSlot);
  }
}

}  // namespace dialogue
