// Keys arrive as bytes: a plain character is one byte (or a UTF-8 sequence), a function or
// cursor key an escape sequence that depends on the terminal and on its keypad mode. The
// description's own sequences are tried first; then the forms xterm and its kin send (CSI with
// optional parameters and modifiers, SS3, the Linux console's F1-F5), whose modifiers are
// ignored: the PC key is the same. An escape sequence that matches nothing is dropped whole.
#include "platform/posix/key_decoder.h"

#include <cstdint>

#include "platform/code_page.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// Longest run of parameter bytes accepted in one CSI sequence before it counts as junk.
constexpr std::size_t kMaxParameterBytes = 16;

// The one character after SS3, or after the Linux console's ESC [ [, is a graphic character;
// a control byte there (Enter, another Esc) is a key of its own typed after the Esc.
bool IsGraphic(char c) { return c >= 0x21 && c <= 0x7E; }

std::string Extended(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

constexpr std::uint8_t kF1 = 59, kF11 = 133, kF12 = 134, kHome = 71, kUp = 72, kPgUp = 73,
                       kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82,
                       kDel = 83, kBackTab = 15;

const struct {
  const char* capability;
  std::uint8_t scan;  // 0: the key is Enter, code 13
} kKeyCapabilities[] = {
    {"kf1", kF1},      {"kf2", kF1 + 1}, {"kf3", kF1 + 2},   {"kf4", kF1 + 3}, {"kf5", kF1 + 4},
    {"kf6", kF1 + 5},  {"kf7", kF1 + 6}, {"kf8", kF1 + 7},   {"kf9", kF1 + 8}, {"kf10", kF1 + 9},
    {"kf11", kF11},    {"kf12", kF12},   {"kcuu1", kUp},     {"kcud1", kDown}, {"kcub1", kLeft},
    {"kcuf1", kRight}, {"khome", kHome}, {"kend", kEnd},     {"kpp", kPgUp},   {"knp", kPgDn},
    {"kich1", kIns},   {"kdch1", kDel},  {"kcbt", kBackTab}, {"kent", 0},
};

// The key of a cursor-block or function-key final byte, shared by CSI and SS3.
std::string FinalKey(char final) {
  switch (final) {
    case 'A':
      return Extended(kUp);
    case 'B':
      return Extended(kDown);
    case 'C':
      return Extended(kRight);
    case 'D':
      return Extended(kLeft);
    case 'H':
      return Extended(kHome);
    case 'F':
      return Extended(kEnd);
    case 'P':
      return Extended(kF1);
    case 'Q':
      return Extended(kF1 + 1);
    case 'R':
      return Extended(kF1 + 2);
    case 'S':
      return Extended(kF1 + 3);
    case 'Z':
      return Extended(kBackTab);
    default:
      return "";
  }
}

// CSI n ~ : the editing keys and the function keys by their number.
std::string TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Extended(kHome);
    case 2:
      return Extended(kIns);
    case 3:
      return Extended(kDel);
    case 4:
    case 8:
      return Extended(kEnd);
    case 5:
      return Extended(kPgUp);
    case 6:
      return Extended(kPgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Extended(static_cast<std::uint8_t>(kF1 + number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Extended(static_cast<std::uint8_t>(kF1 + 5 + number - 17));
    case 23:
      return Extended(kF11);
    case 24:
      return Extended(kF12);
    default:
      return "";
  }
}

std::string CsiKey(std::string_view parameters, char final) {
  if (final != '~') return FinalKey(final);
  int number = 0;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 1000) return "";
  }
  return TildeKey(number);
}

// SS3: the cursor and function keys in application mode, and the numeric keypad's keys.
std::string Ss3Key(char final) {
  if (final == 'M') return "\r";
  if (final == 'X') return "=";
  if (final >= 'j' && final <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return std::string(1, kKeypad[final - 'j']);
  }
  return FinalKey(final);
}

}  // namespace

KeyDecoder::KeyDecoder(const std::function<std::string(const char*)>& capability, bool utf8)
    : utf8_(utf8) {
  for (const auto& entry : kKeyCapabilities) {
    std::string bytes = capability(entry.capability);
    // Only escape sequences: a single control byte (a Backspace of ^H) is decoded as itself.
    if (bytes.size() < 2 || bytes[0] != kEsc) continue;
    sequences_.push_back({bytes, entry.scan == 0 ? std::string("\r") : Extended(entry.scan)});
  }
}

void KeyDecoder::Feed(char byte) { held_ += byte; }

std::string KeyDecoder::Consume(std::size_t length) {
  std::string taken = held_.substr(0, length);
  held_.erase(0, length);
  expired_ = false;
  return taken;
}

KeyDecoder::Match KeyDecoder::MatchDescription(std::size_t& length, std::string& key) const {
  Match match = Match::kNone;
  length = 0;
  for (const Sequence& sequence : sequences_) {
    if (held_.starts_with(sequence.bytes)) {
      if (sequence.bytes.size() > length) {
        length = sequence.bytes.size();
        key = sequence.key;
        match = Match::kWhole;
      }
    } else if (match == Match::kNone && sequence.bytes.starts_with(held_)) {
      match = Match::kPartial;
    }
  }
  return match;
}

KeyDecoder::Match KeyDecoder::MatchEscape(std::size_t& length, std::string& key) const {
  if (held_.size() < 2) return Match::kPartial;
  if (held_[1] == 'O') {
    if (held_.size() < 3) return Match::kPartial;
    if (!IsGraphic(held_[2])) return Match::kNone;
    length = 3;
    key = Ss3Key(held_[2]);
    return Match::kWhole;
  }
  if (held_[1] != '[') return Match::kNone;
  if (held_.size() < 3) return Match::kPartial;
  if (held_[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
    if (held_.size() < 4) return Match::kPartial;
    char letter = held_[3];
    if (!IsGraphic(letter)) return Match::kNone;
    length = 4;
    key = letter >= 'A' && letter <= 'E' ? Extended(static_cast<std::uint8_t>(kF1 + (letter - 'A')))
                                         : std::string();
    return Match::kWhole;
  }
  std::size_t at = 2;
  while (at < held_.size() && held_[at] >= 0x20 && held_[at] <= 0x3F) ++at;
  if (at == held_.size()) {
    if (at - 2 <= kMaxParameterBytes) return Match::kPartial;
    length = at;  // an endless run of parameters: junk, dropped
    key.clear();
    return Match::kWhole;
  }
  char final = held_[at];
  if (final < 0x40 || final > 0x7E) return Match::kNone;
  length = at + 1;
  key = CsiKey(std::string_view(held_).substr(2, at - 2), final);
  return Match::kWhole;
}

KeyDecoder::Match KeyDecoder::MatchUtf8(std::size_t& length, char32_t& code_point) const {
  auto lead = static_cast<unsigned char>(held_[0]);
  std::size_t needed = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 4;
    value = lead & 0x07;
  } else {
    return Match::kNone;
  }
  for (std::size_t at = 1; at < needed; ++at) {
    if (at == held_.size()) return Match::kPartial;
    auto next = static_cast<unsigned char>(held_[at]);
    if ((next & 0xC0) != 0x80) return Match::kNone;
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[needed] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return Match::kNone;
  }
  length = needed;
  code_point = value;
  return Match::kWhole;
}

std::optional<std::string> KeyDecoder::Take() {
  while (!held_.empty()) {
    auto first = static_cast<unsigned char>(held_[0]);
    if (first == kEsc) {
      std::size_t length = 0;
      std::string key;
      Match described = MatchDescription(length, key);
      if (described == Match::kWhole) {
        Consume(length);
        return key;
      }
      Match escape = MatchEscape(length, key);
      if (described == Match::kPartial || escape == Match::kPartial) {
        if (!expired_) return std::nullopt;
        return Consume(1);  // Esc alone
      }
      if (escape == Match::kWhole) {
        Consume(length);
        if (key.empty()) continue;  // a sequence of no PC key
        return key;
      }
      return Consume(1);  // Esc, then a key of its own
    }
    if (first < 0x80) {
      Consume(1);
      if (first == 0) return Extended(3);              // Ctrl-@, as the PC reports it
      if (first == 0x7f) return std::string(1, '\b');  // the Backspace key of most terminals
      return std::string(1, static_cast<char>(first));
    }
    char32_t code_point = first;
    std::size_t length = 1;
    if (utf8_) {
      Match match = MatchUtf8(length, code_point);
      if (match == Match::kPartial) {
        if (!expired_) return std::nullopt;
        Consume(held_.size());  // a character cut short: dropped
        continue;
      }
      if (match == Match::kNone) {
        Consume(1);  // a byte that begins no character
        continue;
      }
    }
    Consume(length);
    if (std::optional<std::uint8_t> code = CodeForCodePoint(code_point)) {
      return std::string(1, static_cast<char>(*code));
    }
  }
  return std::nullopt;
}

}  // namespace platform
