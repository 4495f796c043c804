/*
 * Turns byte offsets into lines and columns by binary search over the line starts collected on
 * construction.
 */
#include "check/places.h"

#include <algorithm>

namespace check {

Places::Places(std::string_view bytes) : line_starts_{0}, size_(bytes.size()) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    char byte = bytes[at];
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;  // CR LF: one end
    if (byte == '\r' || byte == '\n') line_starts_.push_back(at + 1);
  }
}

Place Places::At(std::uint64_t offset) const {
  offset = std::min(offset, size_);
  auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  auto line = static_cast<std::uint32_t>(after - line_starts_.begin());
  return {line, static_cast<std::uint32_t>(offset - *(after - 1) + 1)};
}

}  // namespace check
