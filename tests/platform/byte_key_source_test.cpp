/*
 * Feeds ByteKeySource a fixed script of bytes, wake-ups and end of input, and checks the key
 * events that Next makes of them. A zero byte opens a two-byte key, and its second byte may arrive
 * several calls later. Each expectation therefore depends on the calls before it on the same
 * object.
 */
#include "platform/byte_key_source.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

namespace {

using console::KeyEvent;

// Bytes as a script: a byte, or a wake-up (none) that a signal would give; the script's end
// is the end of input.
class ScriptedBytes : public platform::ByteKeySource {
 public:
  explicit ScriptedBytes(std::deque<std::optional<unsigned char>> script)
      : script_(std::move(script)) {}

 private:
  bool ReadByte(bool, unsigned char& byte) override {
    if (script_.empty()) {
      // Both this path and a wake-up return false; only ended_ tells Next to report kEnded, not
      // kNone.
      ended_ = true;
      return false;
    }
    std::optional<unsigned char> next = script_.front();
    script_.pop_front();
    if (!next) return false;
    byte = *next;
    return true;
  }

  std::deque<std::optional<unsigned char>> script_;
};

TEST(ByteKeySource, AWakeUpWhileTheScanCodeIsAwaitedGoesBackToTheCallerAndKeepsTheZero) {
  for (bool block : {true, false}) {
    ScriptedBytes keys({'y', 0, std::nullopt, std::nullopt, 'H', 'n'});
    EXPECT_EQ(keys.Next(block).key, "y");
    EXPECT_EQ(keys.Next(block).kind, KeyEvent::Kind::kNone) << block;
    EXPECT_EQ(keys.Next(block).kind, KeyEvent::Kind::kNone) << block;
    // The length 2 is needed: without it the string would stop at the leading zero and be empty.
    EXPECT_EQ(keys.Next(block).key, std::string("\0H", 2)) << block;
    EXPECT_EQ(keys.Next(block).key, "n");
    EXPECT_EQ(keys.Next(block).kind, KeyEvent::Kind::kEnded);
  }
}

TEST(ByteKeySource, AZeroAtTheEndOfInputIsNoKey) {
  // The first call takes the zero and meets the wake-up; the second finds the script empty, so the
  // waiting zero is dropped.
  ScriptedBytes keys({0, std::nullopt});
  EXPECT_EQ(keys.Next(true).kind, KeyEvent::Kind::kNone);
  EXPECT_EQ(keys.Next(true).kind, KeyEvent::Kind::kEnded);
  EXPECT_EQ(keys.Next(false).kind, KeyEvent::Kind::kEnded);
}

}  // namespace
