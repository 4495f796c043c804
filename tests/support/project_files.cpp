#include "support/project_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

std::string MorvanticPath() { return MORVANTIC_EXE; }

std::string SourcePath(const std::string& relative) {
  return std::string(MORVANTIC_SOURCE_DIR) + "/" + relative;
}

std::string ExampleOptions() {
  std::ifstream in(SourcePath("examples/DIVURAZ.OPT"), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read examples/DIVURAZ.OPT");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
