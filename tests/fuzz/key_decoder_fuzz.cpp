// Arbitrary terminal input through the key decoder, fed and expired as the terminal's key
// source does, with the time modelled here instead of read from a clock.
//
// Input: the first byte picks the character set (bit 0: UTF-8, else Latin-1) and the terminal
// description (bits 1-2). The rest are the bytes the terminal sends, in order, all at once;
// the byte 255 introduces a pause: 255 0 is the byte 255 itself, 255 n lets n ms pass before
// the next byte, so a pause of 50 ms or more cuts an escape sequence.
//
// What is checked, for every input:
// - The decoder never holds bytes past its Esc wait: whenever the model would wait for input
//   with bytes held, it waits no longer than the last byte's time plus the wait, and then
//   expires them; every expiry must give up at least one held byte (else the key source would
//   spin), and at the end of input nothing stays held.
// - Every key is one character code (0-255) or 0 and the scan code of a PC extended key.
// - No input is lost or duplicated but the bytes of recognised escape sequences. The input is
//   split at each Esc (no recognised sequence holds a second Esc, so no key spans two pieces).
//   The text before the first Esc, and after each Esc the bytes up to the next, must come out
//   as their keys one for one (NUL as Ctrl-@, DEL as Backspace, every other byte below 128 as
//   itself), except that after an Esc either the Esc itself comes first as the key 27, or a
//   recognised sequence (the Esc and the bytes after it) gives at most one key in its place.
//   Recognised means a sequence of the description, or one of the shapes terminals send:
//   Esc O and a graphic character (33-126), Esc [ [ and a graphic character, Esc [ with up
//   to 16 parameter bytes (32-63) and a final byte (64-126), or Esc [ and 17 parameter bytes
//   (a run the decoder gives up on). Bytes of 128 and above are characters the code page may
//   lack, so a run of them gives any number of one-byte keys up to one per character (one
//   per byte in Latin-1, one per two bytes in UTF-8). For input below 128 without Esc this
//   is exact equality of the keys with the bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_keys.h"

namespace {

using Description = std::map<std::string, std::string, std::less<>>;

constexpr char kEsc = '\x1b';
constexpr std::uint8_t kPause = 255;
constexpr std::size_t kMaxParameterBytes = 16;

// None of these sequences holds a second Esc.
const Description kDescriptions[] = {
    // An xterm in keypad transmit mode.
    {{"kf1", "\x1bOP"},
     {"kf5", "\x1b[15~"},
     {"kf12", "\x1b[24~"},
     {"kcuu1", "\x1bOA"},
     {"kcud1", "\x1bOB"},
     {"khome", "\x1bOH"},
     {"kend", "\x1bOF"},
     {"kbs", "\x7f"},
     {"kent", "\x1bOM"}},
    // The Linux console.
    {{"kf1", "\x1b[[A"},
     {"kf5", "\x1b[[E"},
     {"kcuu1", "\x1b[A"},
     {"khome", "\x1b[1~"},
     {"kend", "\x1b[4~"},
     {"kdch1", "\x1b[3~"}},
    // None at all: only the common forms.
    {},
    // A VT52-like terminal, whose sequences are prefixes of the common forms or cut them short.
    {{"kcuu1",
      "\x1b"
      "A"},
     {"kcud1",
      "\x1b"
      "B"},
     {"khome", "\x1bH"},
     {"kf1", "\x1bP"},
     {"kf2", "\x1b[1"},
     {"kf3", "\x1b[1;2"},
     {"kich1", "\x1b[2~"},
     {"kbs", "\b"}},
};

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "key decoder fuzz: %s\n", what);
  std::abort();
}

bool IsExtendedScan(std::uint8_t scan) {
  // Ctrl-@, Shift-Tab, F1-F10, the editing and cursor keys, F11 and F12.
  static constexpr std::uint8_t kScans[] = {3,  15, 59, 60, 61, 62, 63, 64, 65, 66, 67,  68,
                                            71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
  return std::find(std::begin(kScans), std::end(kScans), scan) != std::end(kScans);
}

bool IsValidKey(const std::string& key) {
  if (key.size() == 1) return true;
  return key.size() == 2 && key[0] == '\0' && IsExtendedScan(static_cast<std::uint8_t>(key[1]));
}

// The key of a byte below 128 that is not Esc.
std::string KeyOfByte(char byte) {
  if (byte == '\0') return std::string("\0\x03", 2);
  if (byte == '\x7f') return "\b";
  return std::string(1, byte);
}

bool IsParameter(char c) { return c >= 0x20 && c <= 0x3F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }
bool IsGraphic(char c) { return c >= 0x21 && c <= 0x7E; }

bool IsRecognised(std::string_view sequence, const Description& description) {
  for (const auto& [name, bytes] : description) {
    if (bytes.size() >= 2 && bytes[0] == kEsc && bytes == sequence) return true;
  }
  std::string_view after = sequence.substr(1);
  if (after.size() == 2 && after[0] == 'O') return IsGraphic(after[1]);
  if (after.size() == 3 && after[0] == '[' && after[1] == '[') return IsGraphic(after[2]);
  if (after.size() < 2 || after[0] != '[') return false;
  std::string_view body = after.substr(1);
  auto parameters = [](std::string_view run) {
    return std::all_of(run.begin(), run.end(), IsParameter);
  };
  if (body.size() == kMaxParameterBytes + 1 && parameters(body)) return true;  // given up on
  return body.size() <= kMaxParameterBytes + 1 && IsFinal(body.back()) &&
         parameters(body.substr(0, body.size() - 1));
}

// Which positions of the key list can be reached: reach[p] means the keys before p are
// accounted for.
using Reach = std::vector<char>;

// The positions reached after one more key that passes `fits`.
template <typename Fits>
Reach Step(const Reach& reach, const std::vector<std::string>& keys, Fits fits) {
  Reach next(reach.size(), 0);
  for (std::size_t p = 0; p + 1 < reach.size(); ++p) {
    if (reach[p] && fits(keys[p])) next[p + 1] = 1;
  }
  return next;
}

// The positions reached after the keys of `text`, which holds no Esc.
Reach AfterText(std::string_view text, const std::vector<std::string>& keys, Reach reach,
                bool utf8) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<std::uint8_t>(text[at]) < 0x80) {
      const std::string expected = KeyOfByte(text[at]);
      reach = Step(reach, keys, [&](const std::string& key) { return key == expected; });
      ++at;
      continue;
    }
    std::size_t run = 0;
    while (at + run < text.size() && static_cast<std::uint8_t>(text[at + run]) >= 0x80) ++run;
    std::size_t most = utf8 ? run / 2 : run;
    Reach any = reach;
    for (std::size_t taken = 0; taken < most; ++taken) {
      reach = Step(reach, keys, [](const std::string& key) { return key.size() == 1; });
      for (std::size_t p = 0; p < any.size(); ++p) any[p] = static_cast<char>(any[p] | reach[p]);
    }
    reach = any;
    at += run;
  }
  return reach;
}

// The positions reached after an Esc and the bytes up to the next Esc.
Reach AfterEscPiece(std::string_view piece, const std::vector<std::string>& keys,
                    const Reach& reach, const Description& description, bool utf8) {
  std::string_view text = piece.substr(1);
  Reach out = AfterText(
      text, keys, Step(reach, keys, [](const std::string& key) { return key == "\x1b"; }), utf8);
  Reach one_key = Step(reach, keys, IsValidKey);
  for (std::size_t length = 2; length <= piece.size(); ++length) {
    if (!IsRecognised(piece.substr(0, length), description)) continue;
    std::string_view rest = piece.substr(length);
    Reach dropped = AfterText(rest, keys, reach, utf8);
    Reach replaced = AfterText(rest, keys, one_key, utf8);
    for (std::size_t p = 0; p < out.size(); ++p) {
      out[p] = static_cast<char>(out[p] | dropped[p] | replaced[p]);
    }
  }
  return out;
}

bool Accounts(std::string_view bytes, const std::vector<std::string>& keys,
              const Description& description, bool utf8) {
  Reach reach(keys.size() + 1, 0);
  reach[0] = 1;
  std::size_t esc = bytes.find(kEsc);
  reach = AfterText(bytes.substr(0, esc), keys, reach, utf8);
  while (esc != std::string_view::npos) {
    std::size_t next = bytes.find(kEsc, esc + 1);
    std::string_view piece = bytes.substr(esc, next == std::string_view::npos ? next : next - esc);
    reach = AfterEscPiece(piece, keys, reach, description, utf8);
    esc = next;
  }
  return reach.back() != 0;
}

struct Arrival {
  long long at_ms;
  char byte;
};

// The terminal's key source over a schedule of bytes, waiting as it waits: without limit
// while nothing is held, until the last byte's time plus the Esc wait while bytes are held.
class ModelledTerminal {
 public:
  ModelledTerminal(platform::KeyDecoder& decoder, std::vector<Arrival> arrivals)
      : decoder_(decoder), arrivals_(std::move(arrivals)) {}

  /// The next key, or none at the end of input.
  std::optional<std::string> Next() {
    static constexpr long long kWaitMs = platform::TerminalKeys::kEscapeWait.count();
    for (;;) {
      if (std::optional<std::string> key = decoder_.Take()) return key;
      if (next_ == arrivals_.size()) {
        if (!decoder_.Holding()) return std::nullopt;
        Expire();
        continue;
      }
      if (decoder_.Holding()) {
        long long deadline = last_byte_ms_ + kWaitMs;
        if (now_ms_ >= deadline) {
          Expire();
          continue;
        }
        if (arrivals_[next_].at_ms > deadline) {
          now_ms_ = deadline;  // the wait for the rest of the key runs out
          continue;
        }
      }
      now_ms_ = std::max(now_ms_, arrivals_[next_].at_ms);
      decoder_.Feed(arrivals_[next_].byte);
      last_byte_ms_ = now_ms_;
      ++next_;
    }
  }

 private:
  void Expire() {
    // Each expiry gives up at least one held byte, so there are never more than bytes fed.
    Expect(++expiries_ <= next_, "the decoder holds bytes past its Esc wait");
    decoder_.Expire();
  }

  platform::KeyDecoder& decoder_;
  std::vector<Arrival> arrivals_;
  std::size_t next_ = 0;
  std::size_t expiries_ = 0;
  long long now_ms_ = 0;
  long long last_byte_ms_ = 0;
};

}  // namespace

namespace fuzz {

int KeyDecoderOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const Description& description = kDescriptions[(data[0] >> 1) % std::size(kDescriptions)];
  std::vector<Arrival> arrivals;
  std::string bytes;
  long long at_ms = 0;
  for (std::size_t at = 1; at < size; ++at) {
    if (data[at] == kPause) {
      if (++at == size) break;
      if (data[at] != 0) {
        at_ms += data[at];
        continue;
      }
    }
    arrivals.push_back({at_ms, static_cast<char>(data[at])});
    bytes += static_cast<char>(data[at]);
  }

  platform::KeyDecoder decoder(
      [&description](const char* name) {
        auto found = description.find(std::string_view(name));
        return found == description.end() ? std::string() : found->second;
      },
      utf8);
  ModelledTerminal terminal(decoder, std::move(arrivals));
  std::vector<std::string> keys;
  while (std::optional<std::string> key = terminal.Next()) {
    Expect(IsValidKey(*key), "a key that is neither a character code nor a PC extended key");
    keys.push_back(*key);
    Expect(keys.size() <= bytes.size(), "more keys than bytes");
  }
  Expect(!decoder.Holding(), "bytes held after the end of input");
  Expect(Accounts(bytes, keys, description, utf8), "input lost or duplicated");
  return 0;
}

}  // namespace fuzz
