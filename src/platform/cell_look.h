#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

/// How a cell's attribute shows on a terminal: a foreground and a background in the terminal's
/// own colour numbers (-1 where the terminal has no colours), bold and blink.
struct Look {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool operator==(const Look&) const = default;
};

/// Whether the user lets colours be drawn: not with a NO_COLOR that is set and not empty, the
/// common convention.
bool UserAllowsColour();

/// The terminal colour number of PC colour 0-7: the PC orders blue before red, and its brown is
/// the terminal's dark yellow.
int TerminalColour(int pc_colour);

/// The look of an attribute byte on a terminal of `colours` colours (0 for none). With 16 or
/// more, PC colours 8-15 are the terminal's bright colours; with 8 they are bold; bit 7 blinks.
Look LookOf(std::uint8_t attribute, int colours);

/// The text that shows code page 437 code `code`: its UTF-8 glyph, or its ASCII stand-in.
/// Never a control character, whatever the code.
std::string_view GlyphText(std::uint8_t code, bool utf8);

}  // namespace platform
