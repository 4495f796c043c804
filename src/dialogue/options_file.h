#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textfile/line_reader.h"
#include "textfile/slots.h"

/// DIVURAZ.OPT as the questionnaire reads it, front to back and once: a count of options, that
/// many names, then for each option a count of command lines and that many lines. Counts are
/// integer items, names and lines string items.
namespace dialogue {

inline constexpr std::string_view kOptionsFileName = "DIVURAZ.OPT";

/// What each option's question says before and after the option's name.
inline constexpr std::string_view kQuestionBeforeName = "Do you want ";
inline constexpr std::string_view kQuestionAfterName = "? ";

/// Opens the options file `name` (DIVURAZ.OPT, or a file read in its place) for input on its
/// slot of `files`, observed by `observer` when one is given. 53 when there is none.
void OpenOptionsFile(textfile::Files& files, std::string_view name,
                     textfile::ScanObserver* observer = nullptr);

/// The next count. 62 when the file has no item left; 6 outside -32768 to 32767.
std::int16_t ReadCount(textfile::Files& files);

/// Slot `index` of a table whose slots are numbered from 1; 9 for a slot it does not have.
std::string& TableSlot(std::span<std::string> table, std::int16_t index);

/// Reads `count` string items into `table`, its slots numbered from 1 by `index` as a counted
/// loop numbers them; a count of 0 or less reads nothing. Raises 9 before an item that would
/// go beyond the table is read, so nothing is ever stored there.
void ReadItemsInto(textfile::Files& files, std::span<std::string> table, std::int16_t count,
                   std::int16_t& index);

}  // namespace dialogue
