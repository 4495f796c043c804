#pragma once

#include <cstddef>
#include <cstdint>

/// The fuzz targets, each run over one input; a broken rule aborts. The libFuzzer binaries
/// and the replay programs call one each; the test suite replays every committed corpus.
namespace fuzz {

int AnswersFileOneInput(const std::uint8_t* data, std::size_t size);
int ItemScannerOneInput(const std::uint8_t* data, std::size_t size);
int KeyDecoderOneInput(const std::uint8_t* data, std::size_t size);
int WholeRunOneInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
