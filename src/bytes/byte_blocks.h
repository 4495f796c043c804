#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// The one piece of byte handling that the files, the screen and the front ends share, on a
/// ground of its own that all three floors stand on. Every line read and every run printed
/// passes through a few loops over its bytes, and a loop the compiler makes of a plain one over
/// bytes costs more than the run in this program's lengths (a line of up to 80 codes, a record
/// of 128 bytes): these take bytes sixteen at a time as one value that stays in a vector
/// register where the machine has one (SSE2 on every x86-64), and a comparison of one gives
/// each byte all ones where it holds, zeros elsewhere.
namespace bytes {

using ByteBlock = std::uint8_t __attribute__((vector_size(16)));
inline constexpr std::size_t kBlockBytes = sizeof(ByteBlock);

inline ByteBlock LoadBlock(const void* from) {
  ByteBlock block{};
  std::memcpy(&block, from, kBlockBytes);
  return block;
}

inline void StoreBlock(void* to, ByteBlock block) { std::memcpy(to, &block, kBlockBytes); }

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

/// Whether any byte of a comparison's result is set.
inline bool AnySet(ByteBlock set) { return SetMask(set) != 0; }

/// The bytes of `block` below `bound` (at least 1) as the bits of a number, as `SetMask` gives
/// them. With SSE2 each byte less bound - 1, stopping at 0, is 0 just for those, which takes
/// the block once where the comparison would take it twice.
inline unsigned MaskBelow(ByteBlock block, std::uint8_t bound) {
#if defined(__SSE2__)
  const __m128i over =
      _mm_subs_epu8(std::bit_cast<__m128i>(block), _mm_set1_epi8(static_cast<char>(bound - 1)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())));
#else
  return SetMask(block < bound);
#endif
}

}  // namespace bytes
