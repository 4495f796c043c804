#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::KeyDecoder;

std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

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
      {"\x1b[1;2P", {Ext(59)}},          // Shift-F1: the same PC key
      {"\x1b[15~\x1b[21~", {Ext(63), Ext(68)}},
      {"\x1b[23~\x1b[24~", {Ext(133), Ext(134)}},
      {"\x1bOA\x1b[A\x1b[1;5A", {Ext(72), Ext(72), Ext(72)}},  // Up in both modes and with Ctrl
      {"\x1b[B\x1b[D\x1bOC", {Ext(80), Ext(75), Ext(77)}},
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {Ext(71), Ext(71), Ext(71), Ext(71)}},
      {"\x1b[F\x1b[4~\x1b[8~", {Ext(79), Ext(79), Ext(79)}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {Ext(73), Ext(81), Ext(82), Ext(83)}},
      {"\x1b[Z", {Ext(15)}},                     // Shift-Tab
      {"\x1bOM\x1bOp\x1bOk", {"\r", "0", "+"}},  // the numeric keypad in application mode
      {"\x1b[200~y", {"y"}},                     // a sequence of no PC key is dropped whole
      {"\x1b[99;99xn", {"n"}},
      {"\x1bx", {"\x1b", "x"}},  // Alt-x: Esc, then x
      // A control byte cannot end SS3 or the Linux form: it is a key after the Esc.
      {"\x1bO\r\x1bO\x1bx", {"\x1b", "O", "\r", "\x1b", "O", "\x1b", "x"}},
      {std::string("\x1b[[\0", 4), {"\x1b", "[", "[", Ext(3)}},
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
  EXPECT_EQ(Decode(decoder, "5B"), std::vector<std::string>{Ext(80)});
  EXPECT_TRUE(Decode(decoder, "\xe2\x99").empty());
  EXPECT_EQ(Decode(decoder, "\xa5"), std::vector<std::string>{"\x03"});
  // A cut sequence that times out: its bytes count on their own.
  EXPECT_TRUE(Decode(decoder, "\x1b[").empty());
  decoder.Expire();
  EXPECT_EQ(decoder.Take(), std::string("\x1b"));
  EXPECT_EQ(decoder.Take(), std::string("["));
}

TEST(KeyDecoder, ReadsLatin1WhereTheLocaleIsNotUtf8) {
  KeyDecoder decoder = DecoderFor(kXterm, false);
  EXPECT_EQ(Decode(decoder,
                   "\xe9\x9b"
                   "a"),
            (std::vector<std::string>{"\x82", "a"}));
}

}  // namespace
