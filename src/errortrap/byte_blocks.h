#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Bytes sixteen at a time, for the loops that every line and every printed run passes
/// through: a block is one value that the compiler keeps in a vector register where the
/// machine has them, and comparing one gives each byte all ones where the comparison holds,
/// zeros elsewhere.
namespace errortrap {

using ByteBlock = std::uint8_t __attribute__((vector_size(16)));
inline constexpr std::size_t kBlockBytes = sizeof(ByteBlock);

inline ByteBlock LoadBlock(const void* from) {
  ByteBlock block{};
  std::memcpy(&block, from, kBlockBytes);
  return block;
}

inline void StoreBlock(void* to, ByteBlock block) { std::memcpy(to, &block, kBlockBytes); }

/// Whether any byte of a comparison's result is set.
inline bool AnySet(ByteBlock set) {
  std::uint64_t halves[2] = {};
  std::memcpy(halves, &set, kBlockBytes);
  return (halves[0] | halves[1]) != 0;
}

/// The bytes set in a comparison's result as the bits of a number, the first byte the lowest
/// bit: made in a single instruction where the machine has one, else byte by byte.
inline unsigned SetMask(ByteBlock set) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(std::bit_cast<__m128i>(set)));
#else
  unsigned mask = 0;
  for (std::size_t at = 0; at < kBlockBytes; ++at) mask |= (set[at] != 0 ? 1u : 0u) << at;
  return mask;
#endif
}

}  // namespace errortrap
