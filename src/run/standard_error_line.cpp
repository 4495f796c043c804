#include "run/standard_error_line.h"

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

constexpr std::string_view kProgramName = "morvantic: ";

}  // namespace

std::string StandardErrorLine(std::string_view words) {
  std::string line(kProgramName);
  line += EscapeControls(words);
  line += '\n';
  return line;
}

std::size_t Utf8LetterLength(std::string_view text, char32_t& code_point) {
  if (text.empty()) return 0;
  auto lead = static_cast<std::uint8_t>(text.front());
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0 || text.size() < length) return 0;
  char32_t value = lead & (char32_t{0x7F} >> length);
  for (std::size_t at = 1; at < length; ++at) {
    auto next = static_cast<std::uint8_t>(text[at]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  // An overlong form, a surrogate, or a number past the last character is no letter.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return 0;
  }
  code_point = value;
  return length;
}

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
    char32_t code_point = 0;
    std::size_t letter = Utf8LetterLength(text, code_point);
    // U+0080 to U+009F are the C1 controls.
    if (letter > 0 && code_point > 0x9F) {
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
