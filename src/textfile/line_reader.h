#pragma once

#include <cstdint>
#include <string>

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

}  // namespace textfile
