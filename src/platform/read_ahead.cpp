/*
 * Handles the record reads that a whole-record copy cannot serve: refills and short last records.
 */
#include "platform/read_ahead.h"

#include <algorithm>

namespace platform {

std::uint8_t* ReadAhead::Refill(std::uint64_t offset) {
  bytes_.resize(kSize);
  start_ = offset;
  // Stays zero if the fill throws, so stale bytes are never served.
  length_ = 0;
  return bytes_.data();
}

bool ReadAhead::CopyOut(std::uint64_t offset, textfile::Record& record) const {
  if (!Holds(offset)) {
    record.fill(0);
    return false;
  }
  auto from = static_cast<std::size_t>(offset - start_);
  // With 200 bytes held from 0, record 1 gets 72 bytes, then 56 zeros.
  std::size_t got = std::min(textfile::kRecordSize, length_ - from);
  auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(from);
  auto end = std::copy_n(begin, got, record.begin());
  std::fill(end, record.end(), std::uint8_t{0});
  return true;
}

}  // namespace platform
