#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textfile/item_scanner.h"

/// What a collected item is worth: a string, trimmed as items are, or a 16-bit integer.
namespace textfile {

/// A quoted item as it stands; an unquoted one without its leading blanks and tabs and its
/// trailing blanks, or, when a quote follows those (after a tab), the text within that quote.
std::string StringValue(const Collected& item);

/// The number at the start of `text`, rounded half away from zero; 0 when none stands there.
/// 6 outside -32768 to 32767, and for a power of ten above 38 even when all its digits are 0.
std::int16_t IntegerValue(std::string_view text);

}  // namespace textfile
