/*
 * Turns a PC cell's attribute byte and character code into what a terminal can show, according to
 * its colour count and whether it takes UTF-8.
 */
#include "platform/cell_look.h"

#include <array>
#include <cstdlib>

#include "console/code_page.h"

namespace platform {
namespace {

// Swaps bits 0 and 2 of the colour number: 1 becomes 4, 6 becomes 3.
constexpr int kTerminalOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Static because GlyphText returns views into it, which must outlive the call.
const std::array<char, 256>& AsciiTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> built{};
    for (std::size_t code = 0; code < built.size(); ++code) {
      built[code] = console::GlyphAscii(static_cast<std::uint8_t>(code));
    }
    return built;
  }();
  return table;
}

}  // namespace

bool UserAllowsColour() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour == nullptr || *no_colour == '\0';
}

int TerminalColour(int pc_colour) { return kTerminalOfPc[pc_colour & 7]; }

Look LookOf(std::uint8_t attribute, int colours) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  bool bright = foreground >= 8;
  Look look;
  look.blink = (attribute & 0x80) != 0;
  if (colours >= 16) {
    // Attribute 0x1E has foreground 14: the mask leaves 6, which maps to 3, and 8 more gives 11.
    look.foreground = TerminalColour(foreground) + (bright ? 8 : 0);
  } else {
    // Set even with no colours, so bright text still stands out.
    look.bold = bright;
    if (colours >= 8) look.foreground = TerminalColour(foreground);
  }
  if (colours >= 8) look.background = TerminalColour(background);
  return look;
}

std::string_view GlyphText(std::uint8_t code, bool utf8) {
  if (utf8) return console::GlyphUtf8(code);
  return std::string_view(&AsciiTable()[code], 1);
}

}  // namespace platform
