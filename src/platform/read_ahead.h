#pragma once

#include <cstddef>
#include <cstdint>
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
  /// holds there (0 at its end), raising its failure, which leaves nothing held.
  template <class Fill>
  bool ReadRecord(std::uint32_t number, textfile::Record& record, Fill fill) {
    const std::uint64_t offset = std::uint64_t{number} * textfile::kRecordSize;
    if (!Holds(offset)) length_ = fill(Refill(offset), kSize, offset);
    return CopyOut(offset, record);
  }

 private:
  bool Holds(std::uint64_t offset) const;
  // Holds nothing from here on, and gives the room to read into from `offset`.
  std::uint8_t* Refill(std::uint64_t offset);
  bool CopyOut(std::uint64_t offset, textfile::Record& record) const;

  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
