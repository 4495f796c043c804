#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/pc_key_presses.h"

namespace {

using platform::KeyDecoder;
using platform::PcKey;
using testing_support::Ext;
using testing_support::KeyPress;

// The key capabilities of an xterm in keypad transmit mode, and of the Linux console.
const std::map<std::string, std::string> kXterm = {
    {"kf1", "\x1bOP"},    {"kf5", "\x1b[15~"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"},
    {"kf12", "\x1b[24~"}, {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"},  {"khome", "\x1bOH"},
    {"kend", "\x1bOF"},   {"kbs", "\x7f"},     {"kent", "\x1bOM"},
};
const std::map<std::string, std::string> kLinux = {{"kf1", "\x1b[[A"}, {"kend", "\x1b[4~"}};

KeyDecoder DecoderFor(const std::map<std::string, std::string>& description, bool utf8 = true) {
  return KeyDecoder(
      [&description](const char* name) {
        auto found = description.find(name);
        return found == description.end() ? std::string() : found->second;
      },
      utf8);
}

std::vector<std::string> Decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<std::string> keys;
  for (char byte : bytes) {
    decoder.Feed(byte);
    while (auto key = decoder.Take()) keys.push_back(*key);
  }
  return keys;
}

TEST(KeyDecoder, TurnsTerminalBytesIntoPcKeys) {
  const struct {
    std::string bytes;
    std::vector<std::string> keys;
  } kCases[] = {
      {"yN", {"y", "N"}},
      {"\r", {"\r"}},          // Enter
      {"\x7f", {"\b"}},        // Backspace as most terminals send it
      {"\b\t", {"\b", "\t"}},  // Ctrl-H, Tab
      {std::string("\x01\x19\x1d\x1e\x1f\x03", 6),
       {"\x01", "\x19", "\x1d", "\x1e", "\x1f", "\x03"}},
      {std::string(1, '\0'), {Ext(3)}},  // Ctrl-@
      {"\x1bOP", {Ext(59)}},             // F1 from the description
      {"\x1b[11~", {Ext(59)}},           // F1, the older xterm form
      {"\x1b[15~\x1b[21~", {Ext(63), Ext(68)}},
      {"\x1b[23~\x1b[24~", {Ext(133), Ext(134)}},
      {"\x1bOA\x1b[A", {Ext(72), Ext(72)}},  // Up in both cursor modes
      {"\x1b[B\x1b[D\x1bOC", {Ext(80), Ext(75), Ext(77)}},
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {Ext(71), Ext(71), Ext(71), Ext(71)}},
      {"\x1b[F\x1b[4~\x1b[8~", {Ext(79), Ext(79), Ext(79)}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {Ext(73), Ext(81), Ext(82), Ext(83)}},
      {"\x1b[Z", {Ext(15)}},                     // Shift-Tab
      {"\x1bOM\x1bOp\x1bOk", {"\r", "0", "+"}},  // the numeric keypad in application mode
      {"\x1b[200~y", {"y"}},                     // a sequence of no PC key is dropped whole
      {"\x1b[99;99xn", {"n"}},
      // A control byte cannot end SS3 or the Linux form: the Esc is Alt with the O or [.
      {"\x1bO\r\x1bO\x1bx", {Ext(24), "\r", Ext(24), Ext(45)}},
      {std::string("\x1b[[\0", 4), {Ext(26), "[", Ext(3)}},
      {"\xc3\xa9", {"\x82"}},      // é
      {"\xe2\x99\xa5", {"\x03"}},  // ♥ is code 3 in the code page
      {"\xe2\x82\xac"
       "a",
       {"a"}},  // € has no code: dropped
      {"\xff"
       "a\xc3"
       "b",
       {"a", "b"}},  // bytes that begin no character are dropped
  };
  for (const auto& c : kCases) {
    KeyDecoder decoder = DecoderFor(kXterm);
    EXPECT_EQ(Decode(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(decoder.Holding()) << testing::PrintToString(c.bytes);
  }
}

// Every byte in, then the Esc wait over: all the keys the bytes give.
std::vector<std::string> DecodeAll(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<std::string> keys = Decode(decoder, bytes);
  while (decoder.Holding()) {
    decoder.Expire();
    while (auto key = decoder.Take()) keys.push_back(*key);
  }
  return keys;
}

// What xterm sends for a key press: SS3 or CSI for F1-F4 and the cursor keys, CSI n ~ for the
// rest, the modifier parameter where a modifier is held, Esc in front for Alt with a character
// key. None where it sends the same as for a press with another PC key (Ctrl-Tab as Tab,
// Ctrl-Enter as Enter, Ctrl-Backspace as ^H).
std::optional<std::string> XtermBytes(const KeyPress& press) {
  const platform::KeyModifiers& held = press.modifiers;
  if (!press.key) {
    if (held.alt) return "\x1b" + std::string(1, press.character);
    if (held.ctrl) {
      if (press.character == '2') return std::string(1, '\0');
      return std::string(1, static_cast<char>(press.character & 0x1f));
    }
    return std::string(1, press.character);
  }
  static constexpr struct {
    PcKey key;
    const char* number;  // CSI number ~, or "1" before a final letter
    char final;
  } kForms[] = {
      {PcKey::kF1, "1", 'P'},   {PcKey::kF2, "1", 'Q'},    {PcKey::kF3, "1", 'R'},
      {PcKey::kF4, "1", 'S'},   {PcKey::kF5, "15", '~'},   {PcKey::kF6, "17", '~'},
      {PcKey::kF7, "18", '~'},  {PcKey::kF8, "19", '~'},   {PcKey::kF9, "20", '~'},
      {PcKey::kF10, "21", '~'}, {PcKey::kF11, "23", '~'},  {PcKey::kF12, "24", '~'},
      {PcKey::kHome, "1", 'H'}, {PcKey::kUp, "1", 'A'},    {PcKey::kPgUp, "5", '~'},
      {PcKey::kLeft, "1", 'D'}, {PcKey::kRight, "1", 'C'}, {PcKey::kEnd, "1", 'F'},
      {PcKey::kDown, "1", 'B'}, {PcKey::kPgDn, "6", '~'},  {PcKey::kIns, "2", '~'},
      {PcKey::kDel, "3", '~'},
  };
  for (const auto& form : kForms) {
    if (form.key != *press.key) continue;
    int modifier = testing_support::XtermModifierParameter(held);
    std::string number = form.final == '~' ? form.number : "";
    if (modifier == 1) {
      if (form.final != '~')
        return std::string(form.key <= PcKey::kF4 ? "\x1bO" : "\x1b[") + form.final;
      return "\x1b[" + number + "~";
    }
    return "\x1b[" + std::string(form.number) + ";" + std::to_string(modifier) + form.final;
  }
  static constexpr struct {
    PcKey key;
    char byte;
  } kCharacters[] = {{PcKey::kTab, '\t'},
                     {PcKey::kBackspace, '\x7f'},
                     {PcKey::kEnter, '\r'},
                     {PcKey::kEsc, '\x1b'}};
  for (const auto& key : kCharacters) {
    if (key.key != *press.key) continue;
    if (held.alt) return "\x1b" + std::string(1, key.byte);
    if (held.ctrl && key.key != PcKey::kEsc) return std::nullopt;
    if (held.shift && key.key == PcKey::kTab) return "\x1b[Z";
    return std::string(1, key.byte);
  }
  return std::nullopt;
}

TEST(KeyDecoder, GivesThePcKeyOfEveryKeyPressAnXtermReports) {
  for (const KeyPress& press : testing_support::PcKeyPresses()) {
    std::optional<std::string> bytes = XtermBytes(press);
    if (!bytes) continue;
    KeyDecoder decoder = DecoderFor(kXterm);
    EXPECT_EQ(DecodeAll(decoder, *bytes), std::vector<std::string>{press.pc})
        << press.name << " as " << testing::PrintToString(*bytes);
  }
}

// The other ways terminals send a modifier: in SS3 as older xterms do, as the only parameter,
// behind a private marker, with a sub-parameter, Meta as Alt, an Esc in front of a whole
// sequence, and the description's own sequences for modified keys.
TEST(KeyDecoder, ReadsTheModifierFormsTerminalsSend) {
  const std::map<std::string, std::string> kRxvt = {
      {"kLFT5", "\x1bOd"}, {"kUP5", "\x1bOa"}, {"kLFT", "\x1b[d"}, {"kDC3", "\x1b[3$"}};
  const std::map<std::string, std::string> kLinuxBackTab = {{"kcbt", "\x1b\t"}};
  const struct {
    const std::map<std::string, std::string>& description;
    std::string bytes;
    std::vector<std::string> keys;
  } kCases[] = {
      {kXterm, "\x1bO2P\x1bO5A", {Ext(84), Ext(141)}},
      {kXterm, "\x1b[5D\x1b[>1;5D", {Ext(115), Ext(115)}},
      {kXterm, "\x1b[1;5:1A\x1b[1;9A", {Ext(141), Ext(152)}},
      {kXterm, "\x1b[1;8P", {Ext(104)}},  // Shift, Ctrl and Alt: Alt comes first on the PC
      {kXterm, "\x1b\x1b[A\x1b\x1bOP\x1b\x1b[23;5~", {Ext(152), Ext(104), Ext(139)}},
      {kXterm, "\x1b\x1bOp", {"0"}},          // Alt with the keypad composes on the PC: left out
      {kXterm, "\x1b[1;5E\x1b[25~y", {"y"}},  // keys of no PC code are dropped whole
      {kRxvt, "\x1bOd\x1bOa\x1b[d\x1b[3$", {Ext(115), Ext(141), Ext(75), Ext(163)}},
      {kLinuxBackTab, "\x1b\t\x1b[Z", {Ext(15), Ext(15)}},
  };
  for (const auto& c : kCases) {
    KeyDecoder decoder = DecoderFor(c.description);
    EXPECT_EQ(DecodeAll(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

// An Esc is Alt for the key behind it when that key comes before the wait is over, and the Esc
// key itself when nothing comes or what comes has no Alt code.
TEST(KeyDecoder, AnEscBeforeAKeyWithinTheWaitIsAlt) {
  const struct {
    std::vector<std::string> pieces;  // the wait runs out after each
    std::vector<std::string> keys;
  } kCases[] = {
      {{"\x1bx"}, {Ext(45)}},
      {{"\x1b", "x"}, {"\x1b", "x"}},  // the x typed after the wait
      {{"\x1b\x1b"}, {Ext(1)}},
      {{"\x1b\x1b[1"}, {Ext(1), "[", "1"}},
      {{"\x1b["}, {Ext(26)}},  // cut short: Alt-[
      {{"\x1b[1;"}, {Ext(26), "1", ";"}},
      {{"\x1b\x01\x1b\xc3\xa9"}, {"\x1b", "\x01", "\x1b", "\x82"}},  // keys of no Alt code
  };
  for (const auto& c : kCases) {
    KeyDecoder decoder = DecoderFor(kXterm);
    std::vector<std::string> keys;
    for (const std::string& piece : c.pieces) {
      for (const std::string& key : DecodeAll(decoder, piece)) keys.push_back(key);
    }
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.pieces);
  }
}

TEST(KeyDecoder, UsesTheDescriptionsOwnSequences) {
  KeyDecoder decoder = DecoderFor(kLinux);
  EXPECT_EQ(Decode(decoder, "\x1b[[A\x1b[[E\x1b[4~"),
            (std::vector<std::string>{Ext(59), Ext(63), Ext(79)}));
}

TEST(KeyDecoder, EscAloneWaitsThenArrivesAs27) {
  KeyDecoder decoder = DecoderFor(kXterm);
  EXPECT_TRUE(Decode(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Holding());
  decoder.Expire();
  EXPECT_EQ(decoder.Take(), std::string("\x1b"));
  EXPECT_FALSE(decoder.Holding());
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceOrCharacter) {
  KeyDecoder decoder = DecoderFor(kXterm);
  EXPECT_TRUE(Decode(decoder, "\x1b[1;").empty());
  EXPECT_EQ(Decode(decoder, "5B"), std::vector<std::string>{Ext(145)});  // Ctrl-Down
  EXPECT_TRUE(Decode(decoder, "\xe2\x99").empty());
  EXPECT_EQ(Decode(decoder, "\xa5"), std::vector<std::string>{"\x03"});
}

TEST(KeyDecoder, ReadsLatin1WhereTheLocaleIsNotUtf8) {
  KeyDecoder decoder = DecoderFor(kXterm, false);
  EXPECT_EQ(Decode(decoder,
                   "\xe9\x9b"
                   "a"),
            (std::vector<std::string>{"\x82", "a"}));
}

}  // namespace
