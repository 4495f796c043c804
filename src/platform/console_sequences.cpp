#include "platform/console_sequences.h"

namespace platform {
namespace {

std::string Csi(int first, char final) { return "\x1b[" + std::to_string(first) + final; }

// Colours 0-7 and their bright twins 8-15, each with its own parameter.
std::string Colour(int colour, int normal_base, int bright_base) {
  return colour < 8 ? Csi(normal_base + colour, 'm') : Csi(bright_base + colour - 8, 'm');
}

}  // namespace

ConsoleSequences::ConsoleSequences() {
  fixed_.clear = "\x1b[H\x1b[2J";
  fixed_.el = "\x1b[K";
  fixed_.sgr0 = "\x1b[0m";
  fixed_.bold = "\x1b[1m";
  fixed_.blink = "\x1b[5m";
  fixed_.civis = "\x1b[?25l";
  fixed_.cnorm = "\x1b[?25h";
  fixed_.rmam = "\x1b[?7l";
  fixed_.smam = "\x1b[?7h";
  fixed_.bel = "\a";
  fixed_.ich1 = "\x1b[@";
  fixed_.colours = 16;
  fixed_.bce = true;
  // No `ind`: a line feed would also be a line feed to the console's own buffer.
}

std::string ConsoleSequences::MoveTo(int row, int col) const {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string ConsoleSequences::ScrollRegion(int top, int bottom) const {
  return "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
}

std::string ConsoleSequences::ScrollUp(int count) const { return Csi(count, 'S'); }

std::string ConsoleSequences::InsertCharacters(int count) const { return Csi(count, '@'); }

std::string ConsoleSequences::Foreground(int colour) const { return Colour(colour, 30, 90); }

std::string ConsoleSequences::Background(int colour) const { return Colour(colour, 40, 100); }

}  // namespace platform
