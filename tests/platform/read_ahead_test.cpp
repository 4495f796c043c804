#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "support/raised.h"

namespace {

using platform::ReadAhead;
using testing_support::Done;
using textfile::kRecordSize;
using textfile::Record;

// A file of `bytes` read through the read-ahead, counting the host's reads; the next read can
// be made to fail.
struct ReadCounting {
  explicit ReadCounting(std::string file) : bytes(std::move(file)) {}

  std::string bytes;
  int reads = 0;
  bool fail_next = false;
  ReadAhead ahead;

  textfile::HostResult<bool> Read(std::uint32_t number, Record& record) {
    return ahead.ReadRecord(
        number, record,
        [this](std::uint8_t* into, std::size_t count,
               std::uint64_t offset) -> textfile::HostResult<std::size_t> {
          ++reads;
          if (fail_next) {
            fail_next = false;
            return textfile::HostFault{textfile::HostFault::Kind::kMediaError, "failed"};
          }
          if (offset >= bytes.size()) return std::size_t{0};
          std::size_t got = std::min(count, bytes.size() - offset);
          std::copy_n(bytes.data() + offset, got, into);
          return got;
        });
  }
};

// Byte i of the file is i mod 251, so every record's bytes are its own.
std::string Numbered(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST(ReadAhead, ReadsRecordAfterRecordOnePieceAtATime) {
  const std::size_t records_per_piece = ReadAhead::kSize / kRecordSize;
  ReadCounting file(Numbered(3 * ReadAhead::kSize + 5));
  Record record{};
  for (std::uint32_t n = 0; n < 3 * records_per_piece; ++n) {
    ASSERT_TRUE(Done(file.Read(n, record)));
    ASSERT_EQ(record[0], static_cast<std::uint8_t>((std::size_t{n} * kRecordSize) % 251)) << n;
  }
  EXPECT_EQ(file.reads, 3);
  // The short last record, padded with zero bytes, then no data.
  ASSERT_TRUE(Done(file.Read(static_cast<std::uint32_t>(3 * records_per_piece), record)));
  EXPECT_EQ(record[4], static_cast<std::uint8_t>((3 * ReadAhead::kSize + 4) % 251));
  EXPECT_TRUE(std::all_of(record.begin() + 5, record.end(), [](auto b) { return b == 0; }));
  record.fill(7);
  EXPECT_FALSE(Done(file.Read(static_cast<std::uint32_t>(3 * records_per_piece + 1), record)));
  EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](auto b) { return b == 0; }));
  // A record asked for again, or one behind, is read again from the file.
  file.reads = 0;
  ASSERT_TRUE(Done(file.Read(0, record)));
  EXPECT_EQ(file.reads, 1);
}

TEST(ReadAhead, AFailedReadLeavesNothingHeld) {
  ReadCounting file(Numbered(1000));
  Record record{};
  file.fail_next = true;
  EXPECT_FALSE(file.Read(0, record).done());
  ASSERT_TRUE(Done(file.Read(0, record)));
  EXPECT_EQ(record[1], 1);
  EXPECT_EQ(file.reads, 2);
}

}  // namespace
