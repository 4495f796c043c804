// Keys arrive as bytes: a plain character is one byte (or a UTF-8 sequence), a function or
// cursor key an escape sequence that depends on the terminal and on its keypad mode. The
// description's own sequences are tried first; then the forms xterm and its kin send (CSI or
// SS3 with optional parameters, the last of which carries Shift, Alt and Ctrl; the Linux
// console's F1-F5). The PC's table turns the key and its modifiers into the PC key. An escape
// sequence that matches nothing is dropped whole.
//
// Alt is sent as an Esc in front of the key. An Esc that is followed within the Esc wait by a
// key of the PC's table is that key with Alt; one followed by anything else, or by nothing
// within the wait, is the Esc key itself. The terminal's key source says when the wait is over
// (Expire), so an Esc typed alone and a letter typed after it stay two keys.
#include "platform/posix/key_decoder.h"

#include <cstdint>

#include "console/code_page.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// Longest run of parameter bytes accepted in one CSI or SS3 sequence before it counts as junk.
constexpr std::size_t kMaxParameterBytes = 16;

bool IsGraphic(char c) { return c >= 0x21 && c <= 0x7E; }
bool IsCsiParameter(char c) { return c >= 0x20 && c <= 0x3F; }
bool IsSs3Parameter(char c) { return c >= 0x30 && c <= 0x3F; }

// What a sequence stands for: a key of the PC's table with its modifiers, a character of the
// numeric keypad, or nothing the PC has.
struct SequenceKey {
  enum class Kind { kNone, kNamed, kCharacter };
  Kind kind = Kind::kNone;
  PcKey key = PcKey::kEsc;
  KeyModifiers modifiers;
  char character = 0;
};

SequenceKey Named(PcKey key, KeyModifiers modifiers = {}) {
  return {SequenceKey::Kind::kNamed, key, modifiers, 0};
}
SequenceKey Character(char character) {
  return {SequenceKey::Kind::kCharacter, PcKey::kEsc, {}, character};
}

// The PC key, "" for none. Alt held with a keypad character is left out: with Alt the PC's
// keypad composes a character code instead.
std::string KeyOf(const SequenceKey& key, bool alt) {
  switch (key.kind) {
    case SequenceKey::Kind::kNone:
      return "";
    case SequenceKey::Kind::kCharacter:
      return std::string(1, key.character);
    case SequenceKey::Kind::kNamed: {
      KeyModifiers modifiers = key.modifiers;
      modifiers.alt = modifiers.alt || alt;
      return PcKeyFor(key.key, modifiers);
    }
  }
  return "";
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8, which is Alt here.
KeyModifiers XtermModifiers(int parameter) {
  int bits = parameter >= 2 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

const struct {
  const char* capability;
  PcKey key;
} kKeyCapabilities[] = {
    {"kf1", PcKey::kF1},      {"kf2", PcKey::kF2},     {"kf3", PcKey::kF3},
    {"kf4", PcKey::kF4},      {"kf5", PcKey::kF5},     {"kf6", PcKey::kF6},
    {"kf7", PcKey::kF7},      {"kf8", PcKey::kF8},     {"kf9", PcKey::kF9},
    {"kf10", PcKey::kF10},    {"kf11", PcKey::kF11},   {"kf12", PcKey::kF12},
    {"kcuu1", PcKey::kUp},    {"kcud1", PcKey::kDown}, {"kcub1", PcKey::kLeft},
    {"kcuf1", PcKey::kRight}, {"khome", PcKey::kHome}, {"kend", PcKey::kEnd},
    {"kpp", PcKey::kPgUp},    {"knp", PcKey::kPgDn},   {"kich1", PcKey::kIns},
    {"kdch1", PcKey::kDel},   {"kent", PcKey::kEnter},
};

// The cursor and editing keys with modifiers, by the names the descriptions give them: the
// name alone is the key with Shift, the name and a digit the key with xterm's modifier
// parameter of that digit (kLFT5: Ctrl-Left).
const struct {
  const char* name;
  PcKey key;
} kModifiedKeyNames[] = {
    {"kUP", PcKey::kUp},    {"kDN", PcKey::kDown}, {"kLFT", PcKey::kLeft}, {"kRIT", PcKey::kRight},
    {"kHOM", PcKey::kHome}, {"kEND", PcKey::kEnd}, {"kPRV", PcKey::kPgUp}, {"kNXT", PcKey::kPgDn},
    {"kIC", PcKey::kIns},   {"kDC", PcKey::kDel},
};

// The key of a cursor-block or function-key final byte, shared by CSI and SS3.
SequenceKey FinalKey(char final, KeyModifiers modifiers) {
  switch (final) {
    case 'A':
      return Named(PcKey::kUp, modifiers);
    case 'B':
      return Named(PcKey::kDown, modifiers);
    case 'C':
      return Named(PcKey::kRight, modifiers);
    case 'D':
      return Named(PcKey::kLeft, modifiers);
    case 'H':
      return Named(PcKey::kHome, modifiers);
    case 'F':
      return Named(PcKey::kEnd, modifiers);
    case 'P':
      return Named(PcKey::kF1, modifiers);
    case 'Q':
      return Named(PcKey::kF2, modifiers);
    case 'R':
      return Named(PcKey::kF3, modifiers);
    case 'S':
      return Named(PcKey::kF4, modifiers);
    case 'Z':  // back tab: Tab with Shift
      modifiers.shift = true;
      return Named(PcKey::kTab, modifiers);
    default:
      return {};
  }
}

// CSI n ~ : the editing keys and the function keys by their number.
SequenceKey TildeKey(int number, KeyModifiers modifiers) {
  static constexpr struct {
    int number;
    PcKey key;
  } kNumbers[] = {
      {1, PcKey::kHome}, {2, PcKey::kIns},  {3, PcKey::kDel},  {4, PcKey::kEnd},  {5, PcKey::kPgUp},
      {6, PcKey::kPgDn}, {7, PcKey::kHome}, {8, PcKey::kEnd},  {11, PcKey::kF1},  {12, PcKey::kF2},
      {13, PcKey::kF3},  {14, PcKey::kF4},  {15, PcKey::kF5},  {17, PcKey::kF6},  {18, PcKey::kF7},
      {19, PcKey::kF8},  {20, PcKey::kF9},  {21, PcKey::kF10}, {23, PcKey::kF11}, {24, PcKey::kF12},
  };
  for (const auto& entry : kNumbers) {
    if (entry.number == number) return Named(entry.key, modifiers);
  }
  return {};
}

// The numbers of a sequence's parameters, separated by ';' (a sub-parameter after ':' and a
// private marker in front are passed over): the first, and the modifier parameter, which is
// the second, or for a key without a number of its own (CSI 5 A) the only one.
struct Parameters {
  int first = 0;
  int modifier = 1;
};

Parameters ReadParameters(std::string_view text, bool numbered) {
  std::vector<int> numbers{0};
  bool in_sub_parameter = false;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
      in_sub_parameter = false;
    } else if (c == ':') {
      in_sub_parameter = true;
    } else if (c >= '0' && c <= '9' && !in_sub_parameter && numbers.back() <= 1000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  Parameters parameters;
  parameters.first = numbers[0];
  if (numbers.size() >= 2) {
    parameters.modifier = numbers[1];
  } else if (!numbered) {
    parameters.modifier = numbers[0];
  }
  return parameters;
}

SequenceKey CsiKey(std::string_view parameters, char final) {
  if (final == '~') {
    Parameters read = ReadParameters(parameters, true);
    return TildeKey(read.first, XtermModifiers(read.modifier));
  }
  return FinalKey(final, XtermModifiers(ReadParameters(parameters, false).modifier));
}

// SS3: the cursor and function keys in application mode (older xterms put the modifier
// parameter here: SS3 2 P), and the numeric keypad's keys.
SequenceKey Ss3Key(std::string_view parameters, char final) {
  if (final == 'M') return Named(PcKey::kEnter);
  if (final == 'X') return Character('=');
  if (final >= 'j' && final <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return Character(kKeypad[final - 'j']);
  }
  return FinalKey(final, XtermModifiers(ReadParameters(parameters, false).modifier));
}

}  // namespace

KeyDecoder::KeyDecoder(const std::function<std::string(const char*)>& capability, bool utf8)
    : utf8_(utf8) {
  auto add = [&](const std::string& name, PcKey key, KeyModifiers modifiers) {
    std::string bytes = capability(name.c_str());
    // Only escape sequences: a single control byte (a Backspace of ^H) is decoded as itself.
    if (bytes.size() < 2 || bytes[0] != kEsc) return;
    sequences_.push_back({bytes, key, modifiers});
  };
  for (const auto& entry : kKeyCapabilities) add(entry.capability, entry.key, {});
  add("kcbt", PcKey::kTab, {.shift = true});  // back tab
  for (const auto& entry : kModifiedKeyNames) {
    add(entry.name, entry.key, {.shift = true});
    for (char digit = '2'; digit <= '8'; ++digit) {
      add(std::string(entry.name) + digit, entry.key, XtermModifiers(digit - '0'));
    }
  }
}

void KeyDecoder::Feed(char byte) { held_ += byte; }

std::string KeyDecoder::Consume(std::size_t length) {
  std::string taken = held_.substr(0, length);
  held_.erase(0, length);
  expired_ = false;
  return taken;
}

KeyDecoder::Found KeyDecoder::MatchDescription(std::string_view bytes, bool alt) const {
  Found found;
  for (const Sequence& sequence : sequences_) {
    if (bytes.starts_with(sequence.bytes)) {
      if (sequence.bytes.size() > found.length) {
        found = {Match::kWhole, sequence.bytes.size(),
                 KeyOf(Named(sequence.key, sequence.modifiers), alt)};
      }
    } else if (found.match == Match::kNone && std::string_view(sequence.bytes).starts_with(bytes)) {
      found.match = Match::kPartial;
    }
  }
  return found;
}

KeyDecoder::Found KeyDecoder::MatchShape(std::string_view bytes, bool alt) {
  auto partial = [] { return Found{Match::kPartial, 0, ""}; };
  if (bytes.size() < 2) return partial();
  char introducer = bytes[1];
  if (introducer != 'O' && introducer != '[') return {};
  if (bytes.size() < 3) return partial();
  if (introducer == '[' && bytes[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
    if (bytes.size() < 4) return partial();
    char letter = bytes[3];
    if (!IsGraphic(letter)) return {};
    SequenceKey key;
    static_assert(static_cast<int>(PcKey::kF1) == 0 && static_cast<int>(PcKey::kF5) == 4,
                  "Esc [ [ A to E name F1 to F5 by their place among the keys");
    if (letter >= 'A' && letter <= 'E') key = Named(static_cast<PcKey>(letter - 'A'));
    return {Match::kWhole, 4, KeyOf(key, alt)};
  }
  auto is_parameter = introducer == '[' ? IsCsiParameter : IsSs3Parameter;
  std::size_t end = 2;
  while (end < bytes.size() && is_parameter(bytes[end])) ++end;
  if (end == bytes.size()) {
    if (end - 2 <= kMaxParameterBytes) return partial();
    return {Match::kWhole, end, ""};  // an endless run of parameters: junk, dropped
  }
  char final = bytes[end];
  std::string_view parameters = bytes.substr(2, end - 2);
  if (introducer == '[') {
    if (final < 0x40 || final > 0x7E) return {};
    return {Match::kWhole, end + 1, KeyOf(CsiKey(parameters, final), alt)};
  }
  // After SS3 a control byte (Enter, another Esc) is a key of its own typed after the Esc.
  if (!IsGraphic(final)) return {};
  return {Match::kWhole, end + 1, KeyOf(Ss3Key(parameters, final), alt)};
}

KeyDecoder::Found KeyDecoder::MatchSequence(std::size_t at, bool alt) const {
  std::string_view bytes = std::string_view(held_).substr(at);
  Found described = MatchDescription(bytes, alt);
  if (described.match == Match::kWhole) return described;
  Found shape = MatchShape(bytes, alt);
  // A longer sequence of the description may still come.
  if (described.match == Match::kPartial) shape.match = Match::kPartial;
  return shape;
}

KeyDecoder::Found KeyDecoder::MatchAltKey() const {
  if (held_.size() < 2) return {};
  char next = held_[1];
  if (next == kEsc) {
    Found sequence = MatchSequence(1, true);
    if (sequence.match == Match::kWhole) return {Match::kWhole, sequence.length + 1, sequence.key};
    if (sequence.match == Match::kPartial && !expired_) return {Match::kPartial, 0, ""};
    return {Match::kWhole, 2, PcKeyFor(PcKey::kEsc, {.alt = true})};
  }
  std::optional<PcKey> named;
  if (next == '\x7f' || next == '\b') named = PcKey::kBackspace;
  if (next == '\r') named = PcKey::kEnter;
  if (next == '\t') named = PcKey::kTab;
  if (named) return {Match::kWhole, 2, PcKeyFor(*named, {.alt = true})};
  if (std::optional<std::string> key = ExtendedCharacterKey(next, {.alt = true})) {
    return {Match::kWhole, 2, *key};
  }
  return {};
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
      Found sequence = MatchSequence(0, false);
      if (sequence.match == Match::kPartial && !expired_) return std::nullopt;
      // No sequence, or one cut short: the Esc may hold Alt for the key behind it.
      Found found = sequence.match == Match::kWhole ? sequence : MatchAltKey();
      if (found.match == Match::kPartial) return std::nullopt;
      if (found.match == Match::kNone) return Consume(1);  // Esc alone, or before a key of its own
      Consume(found.length);
      if (found.key.empty()) continue;  // a sequence of no PC key
      return found.key;
    }
    if (first < 0x80) {
      Consume(1);
      if (first == 0) return ExtendedCharacterKey('2', {.ctrl = true});  // Ctrl-@
      if (first == 0x7f) return PcKeyFor(PcKey::kBackspace, {});  // as most terminals send it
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
    if (std::optional<std::uint8_t> code = console::CodeForCodePoint(code_point)) {
      return std::string(1, static_cast<char>(*code));
    }
  }
  return std::nullopt;
}

}  // namespace platform
