#include "fuzz/corpus_replay.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/project_files.h"

namespace fuzz {

int ReplayCorpus(const char* target, int (*one_input)(const std::uint8_t*, std::size_t)) {
  const std::filesystem::path corpus =
      testing_support::SourcePath(std::string("tests/fuzz/corpus/") + target);
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    one_input(bytes.data(), bytes.size());
    ++replayed;
  }
  return replayed;
}

}  // namespace fuzz
