#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace check {

/// A place in a text file as an editor shows it: lines from 1, ended by LF, CR LF or a lone
/// CR; columns from 1, counted in bytes.
struct Place {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

/// The starts of the lines of some bytes, to turn byte offsets into places.
class Places {
 public:
  explicit Places(std::string_view bytes);

  /// The place of the byte at `offset`; an offset at or past the end is placed after the last
  /// byte.
  Place At(std::uint64_t offset) const;

 private:
  std::vector<std::uint64_t> line_starts_;
  std::uint64_t size_;
};

}  // namespace check
