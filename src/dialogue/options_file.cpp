#include "dialogue/options_file.h"

#include <cstddef>

#include "dialogue/steps.h"
#include "errortrap/trap.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace dialogue {
namespace {

// The observer, when there is one, learns what the next read is before it is made.
void Announce(DialogueState& state, const OptionsItem& item) {
  if (state.options_observer != nullptr) {
    state.options_observer->ItemAhead(state.trap.CurrentLine(), item);
  }
}

}  // namespace

void OpenOptionsFile(DialogueState& state) {
  state.files.OpenForInput(kOptionsSlot, state.options_file_name, state.options_observer);
}

std::int16_t ReadCount(DialogueState& state, const OptionsItem& item) {
  Announce(state, item);
  return textfile::ReadIntegerItem(state.files, kOptionsSlot);
}

std::string& TableSlot(std::span<std::string> table, std::int16_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > table.size()) {
    errortrap::RaiseError(errortrap::kSubscriptOutOfRange);
  }
  return table[static_cast<std::size_t>(index - 1)];
}

void ReadItemsInto(DialogueState& state, std::span<std::string> table, std::int16_t count,
                   std::int16_t& index, OptionsItem::Role role) {
  for (int at = 1; at <= count; ++at) {
    index = static_cast<std::int16_t>(at);
    // The slot is found before the item is read, so an item beyond the table stays unread.
    std::string& slot = TableSlot(table, index);
    bool name = role == OptionsItem::Role::kName;
    Announce(state, {role, name ? at : state.option_index, name ? 0 : at});
    slot = textfile::ReadStringItem(state.files, kOptionsSlot);
  }
}

}  // namespace dialogue
