#include "run/escaped_text.h"

#include <cstddef>
#include <cstdint>

namespace run {
namespace {

struct Named {
  std::uint8_t byte;
  char letter;
};
constexpr Named kNamedEscapes[] = {{0x1B, 'e'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

void AppendEscape(std::string& to, std::uint8_t byte) {
  for (const Named& named : kNamedEscapes) {
    if (named.byte == byte) {
      to += '\\';
      to += named.letter;
      return;
    }
  }
  constexpr char kHex[] = "0123456789abcdef";
  to += "\\x";
  to += kHex[byte >> 4];
  to += kHex[byte & 0x0F];
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of a letter at the start of `text` (the
// Unicode standard's table, which rules out overlong forms and surrogates), or 0.
std::size_t LetterLength(std::string_view text) {
  auto at = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = at(0);
  std::size_t length = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < second_low || at(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(at(i))) return 0;
  }
  // U+0080 to U+009F are the C1 controls.
  if (lead == 0xC2 && at(1) <= 0x9F) return 0;
  return length;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    auto byte = static_cast<std::uint8_t>(text.front());
    if (byte >= 0x20 && byte < 0x7F) {
      shown += text.front();
      text.remove_prefix(1);
      continue;
    }
    std::size_t letter = byte >= 0x80 ? LetterLength(text) : 0;
    if (letter > 0) {
      shown += text.substr(0, letter);
      text.remove_prefix(letter);
      continue;
    }
    AppendEscape(shown, byte);
    text.remove_prefix(1);
  }
  return shown;
}

}  // namespace run
