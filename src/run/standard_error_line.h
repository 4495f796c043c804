#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The lines the program writes on standard error, all made here: the program's name before
/// them, text from outside escaped, a line end after them.
namespace run {

/// One line for standard error: "morvantic: ", `words`, a line end. Every byte of `words`
/// that a terminal would act on or could not show is escaped as `EscapeControls` escapes it,
/// so text from outside (a file name, a terminal type, the host's words) goes in as it came.
std::string StandardErrorLine(std::string_view words);

/// Text from outside (a terminal type, a file name, the host's words) as a line on standard
/// error may carry it: every byte a terminal would act on, or could not show, becomes an
/// escape that the shell's $'...' reads back (`\e`, `\t`, `\n`, `\r`, else `\xHH`), so that
/// nothing in it acts on the user's terminal. UTF-8 letters stay as they are; the C1 controls,
/// which some terminals act on also in UTF-8, and bytes that are no UTF-8 are escaped.
std::string EscapeControls(std::string_view text);

/// The length of the well-formed UTF-8 letter of two to four bytes at the start of `text`, its
/// character in `code_point`; 0 when none starts there (an overlong form or a surrogate is none).
std::size_t Utf8LetterLength(std::string_view text, char32_t& code_point);

}  // namespace run
