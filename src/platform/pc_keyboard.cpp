// The PC keyboard's codes for keys with Shift, Ctrl or Alt, as the BIOS of an enhanced
// (101/102-key) keyboard reports them: one table for every platform, so a terminal's escape
// sequences and a console's key records come out as the same PC keys.
#include "platform/pc_keyboard.h"

#include <string_view>

namespace platform {
namespace {

// A cell of the table: an extended code, or a character the key types.
struct Code {
  bool character;
  std::uint8_t value;
};
constexpr Code X(std::uint8_t extended) { return {false, extended}; }
constexpr Code C(std::uint8_t character) { return {true, character}; }

struct KeyCodes {
  PcKey key;
  Code alone, shift, ctrl, alt;
};

// Shift with a cursor or editing key gives the plain key's code: the PC has no Shift form.
constexpr KeyCodes kKeyCodes[] = {
    {PcKey::kF1, X(59), X(84), X(94), X(104)},     {PcKey::kF2, X(60), X(85), X(95), X(105)},
    {PcKey::kF3, X(61), X(86), X(96), X(106)},     {PcKey::kF4, X(62), X(87), X(97), X(107)},
    {PcKey::kF5, X(63), X(88), X(98), X(108)},     {PcKey::kF6, X(64), X(89), X(99), X(109)},
    {PcKey::kF7, X(65), X(90), X(100), X(110)},    {PcKey::kF8, X(66), X(91), X(101), X(111)},
    {PcKey::kF9, X(67), X(92), X(102), X(112)},    {PcKey::kF10, X(68), X(93), X(103), X(113)},
    {PcKey::kF11, X(133), X(135), X(137), X(139)}, {PcKey::kF12, X(134), X(136), X(138), X(140)},
    {PcKey::kHome, X(71), X(71), X(119), X(151)},  {PcKey::kUp, X(72), X(72), X(141), X(152)},
    {PcKey::kPgUp, X(73), X(73), X(132), X(153)},  {PcKey::kLeft, X(75), X(75), X(115), X(155)},
    {PcKey::kRight, X(77), X(77), X(116), X(157)}, {PcKey::kEnd, X(79), X(79), X(117), X(159)},
    {PcKey::kDown, X(80), X(80), X(145), X(160)},  {PcKey::kPgDn, X(81), X(81), X(118), X(161)},
    {PcKey::kIns, X(82), X(82), X(146), X(162)},   {PcKey::kDel, X(83), X(83), X(147), X(163)},
    {PcKey::kTab, C(9), X(15), X(148), X(165)},    {PcKey::kBackspace, C(8), C(8), C(127), X(14)},
    {PcKey::kEnter, C(13), C(13), C(10), X(28)},   {PcKey::kEsc, C(27), C(27), C(27), X(1)},
};

// The table is read by the key's number.
constexpr bool InKeyOrder() {
  std::size_t at = 0;
  for (const KeyCodes& codes : kKeyCodes) {
    if (static_cast<std::size_t>(codes.key) != at++) return false;
  }
  return at == static_cast<std::size_t>(PcKey::kEsc) + 1;
}
static_assert(InKeyOrder());

// The character keys by the characters they type, unshifted and shifted, and their code with
// Alt: the key's scan code, but for the top row's 1 to =, which have codes of their own.
constexpr struct {
  std::string_view characters;
  std::uint8_t alt;
} kCharacterKeys[] = {
    {"qQ", 16},  {"wW", 17},  {"eE", 18},  {"rR", 19},  {"tT", 20},  {"yY", 21},  {"uU", 22},
    {"iI", 23},  {"oO", 24},  {"pP", 25},  {"[{", 26},  {"]}", 27},  {"aA", 30},  {"sS", 31},
    {"dD", 32},  {"fF", 33},  {"gG", 34},  {"hH", 35},  {"jJ", 36},  {"kK", 37},  {"lL", 38},
    {";:", 39},  {"'\"", 40}, {"`~", 41},  {"\\|", 43}, {"zZ", 44},  {"xX", 45},  {"cC", 46},
    {"vV", 47},  {"bB", 48},  {"nN", 49},  {"mM", 50},  {",<", 51},  {".>", 52},  {"/?", 53},
    {"1!", 120}, {"2@", 121}, {"3#", 122}, {"4$", 123}, {"5%", 124}, {"6^", 125}, {"7&", 126},
    {"8*", 127}, {"9(", 128}, {"0)", 129}, {"-_", 130}, {"=+", 131},
};

// Ctrl with the 2 key is the one Ctrl combination of a character key that is an extended key.
constexpr std::uint8_t kCtrlTwo = 3;

std::string Extended(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

}  // namespace

std::string PcKeyFor(PcKey key, KeyModifiers modifiers) {
  const KeyCodes& codes = kKeyCodes[static_cast<std::size_t>(key)];
  Code code = modifiers.alt     ? codes.alt
              : modifiers.ctrl  ? codes.ctrl
              : modifiers.shift ? codes.shift
                                : codes.alone;
  if (code.character) return std::string(1, static_cast<char>(code.value));
  return Extended(code.value);
}

std::optional<std::string> ExtendedCharacterKey(char character, KeyModifiers modifiers) {
  for (const auto& entry : kCharacterKeys) {
    if (entry.characters.find(character) == std::string_view::npos) continue;
    if (modifiers.alt) return Extended(entry.alt);
    if (modifiers.ctrl && entry.characters[0] == '2') return Extended(kCtrlTwo);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform
