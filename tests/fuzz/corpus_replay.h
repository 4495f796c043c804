#pragma once

#include <cstddef>
#include <cstdint>

/// Runs a fuzz target over every input of its committed corpus, tests/fuzz/corpus/<target>/:
/// an input that once broke a rule stays a regression test wherever libFuzzer is absent.
/// Answers how many inputs ran; a broken rule aborts.
namespace fuzz {

int ReplayCorpus(const char* target, int (*one_input)(const std::uint8_t*, std::size_t));

}  // namespace fuzz
