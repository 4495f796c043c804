/*
 * Gives the tests paths and texts that depend on the build, taken from the macros MORVANTIC_EXE,
 * MORVANTIC_SOURCE_DIR and, to pick Wine's wording, MORVANTIC_UNDER_WINE.
 */
#include "support/project_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

std::string MorvanticPath() { return MORVANTIC_EXE; }

std::string SourcePath(const std::string& relative) {
  return std::string(MORVANTIC_SOURCE_DIR) + "/" + relative;
}

std::string SystemReason(std::string_view posix, std::string_view wine) {
#ifdef MORVANTIC_UNDER_WINE
  constexpr bool kUnderWine = true;
#else
  constexpr bool kUnderWine = false;
#endif
  return std::string(kUnderWine ? wine : posix);
}

std::string ExampleOptions() {
  // Binary mode keeps line ends as they are on disk, whatever the platform.
  std::ifstream in(SourcePath("examples/DIVURAZ.OPT"), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read examples/DIVURAZ.OPT");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
