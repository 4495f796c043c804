#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

/// Runs a fuzz target over inputs kept as files, where libFuzzer is absent: an input that once
/// broke a rule stays a regression test. A broken rule aborts; whatever ends the process while
/// an input runs (that abort, a crash, a sanitizer's report) or escapes it as an exception
/// names the input's file first.
namespace fuzz {

using OneInput = int (*)(const std::uint8_t* data, std::size_t size);

/// Every file of `directory`; answers how many ran.
int ReplayDirectory(const std::filesystem::path& directory, OneInput one_input);

/// The target's committed corpus, tests/fuzz/corpus/<target>/; answers how many inputs ran.
int ReplayCorpus(const char* target, OneInput one_input);

}  // namespace fuzz
