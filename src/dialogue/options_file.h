#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "errortrap/error_code.h"
#include "textfile/line_reader.h"

/// DIVURAZ.OPT as the questionnaire reads it, front to back and once: a count of options, that
/// many names, then for each option a count of command lines and that many lines. Counts are
/// integer items, names and lines string items.
namespace dialogue {

struct DialogueState;

inline constexpr std::string_view kOptionsFileName = "DIVURAZ.OPT";

/// What each option's question says before and after the option's name.
inline constexpr std::string_view kQuestionBeforeName = "Do you want ";
inline constexpr std::string_view kQuestionAfterName = "? ";

/// What an item of the options file is to the questionnaire that reads it.
struct OptionsItem {
  enum class Role { kOptionCount, kName, kCommandCount, kCommandLine };
  Role role = Role::kOptionCount;
  int option = 0;  // the option it belongs to, from 1; 0 for the number of options
  int line = 0;    // a command line's place among its option's, from 1; else 0
};

/// Told of the questionnaire's reading of the options file as it goes: before each read, the
/// step that reads and what the item is to be; then, as the file's scan observer, the read
/// itself, where it began and ended and the bytes it took.
class OptionsObserver : public textfile::ScanObserver {
 public:
  virtual void ItemAhead(errortrap::LineNumber step, const OptionsItem& item) = 0;

 protected:
  ~OptionsObserver() = default;
};

/// Opens the options file the run reads (DIVURAZ.OPT, or a file read in its place) for input
/// on its slot, observed by the run's observer from its open on. 53 when there is none.
void OpenOptionsFile(DialogueState& state);

/// The next item, a count, that is `item` to the questionnaire. 62 when the file has no item
/// left; 6 outside -32768 to 32767.
std::int16_t ReadCount(DialogueState& state, const OptionsItem& item);

/// Slot `index` of a table whose slots are numbered from 1; 9 for a slot it does not have.
std::string& TableSlot(std::span<std::string> table, std::int16_t index);

/// Reads `count` string items into `table`, its slots numbered from 1 by `index` as a counted
/// loop numbers them: the names (`role` kName, each its own option) or the current option's
/// command lines (kCommandLine). A count of 0 or less reads nothing. Raises 9 before an item
/// that would go beyond the table is read, so nothing is ever stored there.
void ReadItemsInto(DialogueState& state, std::span<std::string> table, std::int16_t count,
                   std::int16_t& index, OptionsItem::Role role);

}  // namespace dialogue
