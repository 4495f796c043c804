#include "platform/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "errortrap/byte_blocks.h"

namespace platform {

bool ReadAhead::Holds(std::uint64_t offset) const {
  return offset >= start_ && offset - start_ < length_;
}

std::uint8_t* ReadAhead::Refill(std::uint64_t offset) {
  bytes_.resize(kSize);
  start_ = offset;
  length_ = 0;
  return bytes_.data();
}

bool ReadAhead::CopyOut(std::uint64_t offset, textfile::Record& record) const {
  if (!Holds(offset)) {
    record.fill(0);
    return false;
  }
  auto from = static_cast<std::size_t>(offset - start_);
  std::size_t got = std::min(textfile::kRecordSize, length_ - from);
  if (got == textfile::kRecordSize) {  // every record but the last: a copy of known length
    for (std::size_t at = 0; at < textfile::kRecordSize; at += errortrap::kBlockBytes) {
      errortrap::StoreBlock(record.data() + at, errortrap::LoadBlock(bytes_.data() + from + at));
    }
    return true;
  }
  auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(from);
  auto end = std::copy_n(begin, got, record.begin());
  std::fill(end, record.end(), std::uint8_t{0});
  return true;
}

}  // namespace platform
