// The entry of a fuzz binary: libFuzzer (or the replay program) calls it with each input, and
// it runs the one target the binary is built for.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::MORVANTIC_FUZZ_TARGET(data, size);
}
