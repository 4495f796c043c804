#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "textfile/host_file.h"

namespace platform {

/// The bytes of one file read ahead in large pieces: a file read record after record costs one
/// host call per 512 records rather than one per record. Each host brings its own read.
class ReadAhead {
 public:
  static constexpr std::size_t kSize = std::size_t{64} * 1024;

  /// Record `number` of the file, a short last record padded with zero bytes; false, with
  /// `record` all zero, when the file holds no data there. When the record is not held,
  /// `fill(into, count, offset)` reads the file from `offset`: as many of `count` bytes as it
  /// holds there (0 at its end), or its fault, which leaves nothing held.
  template <class Fill>
  textfile::HostResult<bool> ReadRecord(std::uint32_t number, textfile::Record& record, Fill fill) {
    if (CopyWhole(number, record)) return true;
    const std::uint64_t offset = std::uint64_t{number} * textfile::kRecordSize;
    if (!Holds(offset)) {
      textfile::HostResult<std::size_t> filled = fill(Refill(offset), kSize, offset);
      if (!filled.done()) return filled.fault();
      length_ = *filled;
    }
    return CopyOut(offset, record);
  }
  /// As `ReadRecord` when the record is held whole, as every one but the last of a file is
  /// once its piece is read: a copy of known length, all the usual read does; false when not.
  bool CopyWhole(std::uint32_t number, textfile::Record& record) const {
    const std::uint64_t offset = std::uint64_t{number} * textfile::kRecordSize;
    if (offset < start_ || offset - start_ + textfile::kRecordSize > length_) return false;
    std::memcpy(record.data(), bytes_.data() + (offset - start_), textfile::kRecordSize);
    return true;
  }

 private:
  bool Holds(std::uint64_t offset) const { return offset >= start_ && offset - start_ < length_; }
  // Holds nothing from here on, and gives the room to read into from `offset`.
  std::uint8_t* Refill(std::uint64_t offset);
  bool CopyOut(std::uint64_t offset, textfile::Record& record) const;

  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
