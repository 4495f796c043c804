#pragma once

#include <optional>
#include <string_view>

#include "check/reading.h"

/// What an item or a line looks like to its author, whatever role the reading gave it: the
/// one account of it that the findings and the search for causes share.
namespace check {

enum class Shape {
  kEmpty,   // a blank line, or nothing between two commas
  kCount,   // a sign and digits
  kNumber,  // a number the reader takes, written otherwise ("2.5", "3x", "&H2")
  kText,
};

bool IsCount(Role role);

/// A count's text is taken whole; any other item's as the reader's string.
Shape ShapeOf(const Item& item);

/// The count the reader takes `text` as; none outside -32768 to 32767.
std::optional<int> CountValue(std::string_view text);

/// A line that an author meant as a comment: `;`, `REM`, `#`, `//` or `::` at its start.
bool IsCommentLine(std::string_view line);
/// A comment that is a DOS command line too: `REM` or `::` at its start.
bool IsRemark(std::string_view line);

/// A curly quote, double or single, as word processors and web pages write them.
bool IsCurlyQuote(char32_t code_point);

/// Whether `text` holds a curly double quote (as UTF-8), which the reader takes as text.
bool HoldsCurlyQuote(std::string_view text);

/// Whether `text`, past its blanks and tabs, begins with a curly quote, double or single.
bool OpensWithCurlyQuote(std::string_view text);

/// Whether the first bytes of a file are UTF-16 text, with a byte-order mark or without one.
bool IsUtf16(std::string_view first);

}  // namespace check
