// Arbitrary terminal input through the key decoder, fed and expired as the terminal's key
// source does, with the time modelled here instead of read from a clock.
//
// Input: the first byte picks the character set (bit 0: UTF-8, else Latin-1) and the terminal
// description (the other bits, modulo the number of descriptions). The rest are the bytes the
// terminal sends, in order, all at once; the byte 255 introduces a pause: 255 0 is the byte 255
// itself, 255 n lets n ms pass before the next byte, so a pause of 50 ms or more cuts an escape
// sequence. A byte comes within the wait when less than 50 ms passed since the byte before.
//
// What is checked, for every input:
// - The decoder never holds bytes past its Esc wait: whenever the model would wait for input
//   with bytes held, it waits no longer than the last byte's time plus the wait, and then
//   expires them; every expiry must give up at least one held byte (else the key source would
//   spin), and at the end of input nothing stays held.
// - Every key is one character code (0-255) or 0 and an extended code of the PC's table.
// - No input is lost or duplicated but the bytes of recognised escape sequences and of Alt
//   keys. The input is split at each Esc. The text before the first Esc, and after each Esc
//   the bytes up to the next, must come out as their keys one for one (NUL as Ctrl-@, DEL as
//   Backspace, every other byte below 128 as itself), except at the Esc:
//   - when the next byte does not come within the wait (or none comes), the Esc comes out
//     alone as the key 27: an Esc and a key typed later are two keys;
//   - when it does, either a recognised sequence whose every byte came within the wait (the
//     Esc and the bytes after it) gives at most one key in its place, or the Esc holds Alt for
//     the next byte: a byte of a key with an Alt code (a letter, digit or punctuation mark of
//     the US layout, shifted or not, Backspace as DEL or ^H, Enter, Tab) gives exactly that
//     code in place of both; a byte of no such key comes after the Esc alone, as before;
//   - an Esc whose next byte is another Esc within the wait holds Alt for what that Esc
//     begins: a recognised sequence whose bytes came within the wait gives at most one key in
//     place of both, else both give Alt-Esc's code.
//   Recognised means a sequence of the description, or one of the shapes terminals send:
//   Esc O, up to 16 parameter bytes (48-63) and a final graphic character (33-126) that is no
//   parameter byte; Esc [ [ and a graphic character; Esc [ with up to 16 parameter bytes
//   (32-63) and a final byte (64-126); or Esc O or Esc [ and 17 parameter bytes (a run the
//   decoder gives up on). Bytes of 128 and above are characters the code page may lack, so a
//   run of them gives any number of one-byte keys up to one per character (one per byte in
//   Latin-1, one per two bytes in UTF-8). For input below 128 without Esc this is exact
//   equality of the keys with the bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_keys.h"
#include "support/pc_key_presses.h"

namespace {

using testing_support::Ext;
using Description = std::map<std::string, std::string, std::less<>>;

constexpr char kEsc = '\x1b';
constexpr std::uint8_t kPause = 255;
constexpr std::size_t kMaxParameterBytes = 16;
constexpr long long kWaitMs = platform::TerminalKeys::kEscapeWait.count();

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
     {"kent", "\x1bOM"},
     {"kLFT5", "\x1b[1;5D"}},
    // The Linux console.
    {{"kf1", "\x1b[[A"},
     {"kf5", "\x1b[[E"},
     {"kcuu1", "\x1b[A"},
     {"khome", "\x1b[1~"},
     {"kend", "\x1b[4~"},
     {"kdch1", "\x1b[3~"},
     {"kcbt", "\x1b\t"}},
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
    // An rxvt, whose modified cursor keys have shapes of their own.
    {{"kcuu1", "\x1b[A"},
     {"kUP5", "\x1bOa"},
     {"kLFT5", "\x1bOd"},
     {"kLFT", "\x1b[d"},
     {"kDC", "\x1b[3$"},
     {"kIC5", "\x1b[2^"}},
};

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "key decoder fuzz: %s\n", what);
  std::abort();
}

// One character code, or a key that some press gives on the PC.
bool IsValidKey(const std::string& key) {
  static const std::set<std::string> kPcKeys = [] {
    std::set<std::string> keys;
    for (const testing_support::KeyPress& press : testing_support::PcKeyPresses()) {
      keys.insert(press.pc);
    }
    return keys;
  }();
  return key.size() == 1 || kPcKeys.contains(key);
}

// The key of a byte below 128 that is not Esc.
std::string KeyOfByte(char byte) {
  if (byte == '\0') return Ext(3);
  if (byte == '\x7f') return "\b";
  return std::string(1, byte);
}

// The PC's code for Alt with the key of this byte.
std::optional<std::uint8_t> AltCode(char byte) {
  switch (byte) {
    case '\b':
    case '\x7f':
      return 14;  // Backspace
    case '\r':
      return 28;  // Enter
    case '\t':
      return 165;  // Tab
    case kEsc:
      return 1;
    default:
      return testing_support::AltCodeOfCharacter(byte);
  }
}

bool IsCsiParameter(char c) { return c >= 0x20 && c <= 0x3F; }
bool IsSs3Parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }
bool IsGraphic(char c) { return c >= 0x21 && c <= 0x7E; }

bool IsRecognisedShape(std::string_view sequence, const Description& description) {
  for (const auto& [name, bytes] : description) {
    if (bytes.size() >= 2 && bytes[0] == kEsc && bytes == sequence) return true;
  }
  std::string_view after = sequence.substr(1);
  if (after.size() == 3 && after[0] == '[' && after[1] == '[') return IsGraphic(after[2]);
  if (after.size() < 2 || (after[0] != '[' && after[0] != 'O')) return false;
  auto is_parameter = after[0] == '[' ? IsCsiParameter : IsSs3Parameter;
  auto parameters = [is_parameter](std::string_view run) {
    return std::all_of(run.begin(), run.end(), is_parameter);
  };
  std::string_view body = after.substr(1);
  if (body.size() == kMaxParameterBytes + 1 && parameters(body)) return true;  // given up on
  if (body.size() > kMaxParameterBytes + 1 || !parameters(body.substr(0, body.size() - 1))) {
    return false;
  }
  char final = body.back();
  return after[0] == '[' ? IsFinal(final) : IsGraphic(final) && !IsSs3Parameter(final);
}

// Which positions of the key list can be reached: reach[p] means the keys before p are
// accounted for.
using Reach = std::vector<char>;

void Join(Reach& into, const Reach& other) {
  for (std::size_t p = 0; p < into.size(); ++p) into[p] = static_cast<char>(into[p] | other[p]);
}

// The keys of one input against its bytes and the times they came at.
class Accounting {
 public:
  Accounting(std::string_view bytes, std::vector<char> within_wait,
             const std::vector<std::string>& keys, const Description& description, bool utf8)
      : bytes_(bytes),
        within_wait_(std::move(within_wait)),
        keys_(keys),
        description_(description),
        utf8_(utf8) {}

  bool Holds() const {
    Reach start(keys_.size() + 1, 0);
    start[0] = 1;
    std::vector<std::size_t> escs;
    for (std::size_t at = 0; at < bytes_.size(); ++at) {
      if (bytes_[at] == kEsc) escs.push_back(at);
    }
    escs.push_back(bytes_.size());
    // after[k]: the reach once the k-th Esc's piece (from it to the next Esc) is accounted for.
    std::vector<Reach> after{AfterText(0, escs[0], start)};
    for (std::size_t k = 0; k + 1 < escs.size(); ++k) {
      std::size_t esc = escs[k];
      std::size_t end = escs[k + 1];
      Reach reach = AfterEscPiece(esc, end, after.back());
      if (end == esc + 1 && end < bytes_.size() && within_wait_[end]) {
        reach.assign(reach.size(), 0);  // this Esc holds Alt for the next one
      }
      if (k > 0 && escs[k - 1] + 1 == esc && within_wait_[esc]) {
        Join(reach, AfterAltEsc(esc, end, after[after.size() - 2]));
      }
      after.push_back(std::move(reach));
    }
    return after.back().back() != 0;
  }

 private:
  // The positions reached after one more key that passes `fits`.
  template <typename Fits>
  Reach Step(const Reach& reach, Fits fits) const {
    Reach next(reach.size(), 0);
    for (std::size_t p = 0; p + 1 < reach.size(); ++p) {
      if (reach[p] && fits(keys_[p])) next[p + 1] = 1;
    }
    return next;
  }
  Reach StepKey(const Reach& reach, const std::string& expected) const {
    return Step(reach, [&](const std::string& key) { return key == expected; });
  }

  // The positions reached after the keys of bytes [from, to), which hold no Esc.
  Reach AfterText(std::size_t from, std::size_t to, Reach reach) const {
    std::size_t at = from;
    while (at < to) {
      if (static_cast<std::uint8_t>(bytes_[at]) < 0x80) {
        reach = StepKey(reach, KeyOfByte(bytes_[at]));
        ++at;
        continue;
      }
      std::size_t run = 0;
      while (at + run < to && static_cast<std::uint8_t>(bytes_[at + run]) >= 0x80) ++run;
      std::size_t most = utf8_ ? run / 2 : run;
      Reach any = reach;
      for (std::size_t taken = 0; taken < most; ++taken) {
        reach = Step(reach, [](const std::string& key) { return key.size() == 1; });
        Join(any, reach);
      }
      reach = any;
      at += run;
    }
    return reach;
  }

  // Whether bytes [from, from + length) are a recognised sequence whose every byte after the
  // first came within the wait.
  bool Recognised(std::size_t from, std::size_t length) const {
    for (std::size_t at = from + 1; at < from + length; ++at) {
      if (!within_wait_[at]) return false;
    }
    return IsRecognisedShape(bytes_.substr(from, length), description_);
  }

  // Recognised sequences from the Esc at `esc` within [esc, end), each giving at most one key
  // in place of its bytes (and of an Esc before it that holds Alt).
  void AddSequences(std::size_t esc, std::size_t end, const Reach& reach, Reach& out) const {
    Reach one_key = Step(reach, IsValidKey);
    for (std::size_t length = 2; esc + length <= end; ++length) {
      if (!Recognised(esc, length)) continue;
      Join(out, AfterText(esc + length, end, reach));
      Join(out, AfterText(esc + length, end, one_key));
    }
  }

  // The positions reached after the Esc at `esc` and the bytes up to `end`.
  Reach AfterEscPiece(std::size_t esc, std::size_t end, const Reach& reach) const {
    Reach esc_alone = StepKey(reach, "\x1b");
    if (esc + 1 == end || !within_wait_[esc + 1]) return AfterText(esc + 1, end, esc_alone);
    Reach out(reach.size(), 0);
    if (std::optional<std::uint8_t> alt = AltCode(bytes_[esc + 1])) {
      Join(out, AfterText(esc + 2, end, StepKey(reach, Ext(*alt))));
    } else {
      Join(out, AfterText(esc + 1, end, esc_alone));
    }
    AddSequences(esc, end, reach, out);
    return out;
  }

  // The positions reached after an Esc right before the Esc at `esc`, holding Alt for what it
  // begins, and the bytes up to `end`.
  Reach AfterAltEsc(std::size_t esc, std::size_t end, const Reach& reach) const {
    Reach out = AfterText(esc + 1, end, StepKey(reach, Ext(*AltCode(kEsc))));
    AddSequences(esc, end, reach, out);
    return out;
  }

  std::string_view bytes_;
  std::vector<char> within_wait_;  // per byte: it came less than the wait after the one before
  const std::vector<std::string>& keys_;
  const Description& description_;
  bool utf8_;
};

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
        if (arrivals_[next_].at_ms >= deadline) {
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
  std::vector<char> within_wait;
  long long at_ms = 0;
  for (std::size_t at = 1; at < size; ++at) {
    if (data[at] == kPause) {
      if (++at == size) break;
      if (data[at] != 0) {
        at_ms += data[at];
        continue;
      }
    }
    within_wait.push_back(
        static_cast<char>(!arrivals.empty() && at_ms - arrivals.back().at_ms < kWaitMs));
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
  Expect(Accounting(bytes, std::move(within_wait), keys, description, utf8).Holds(),
         "input lost or duplicated");
  return 0;
}

}  // namespace fuzz
