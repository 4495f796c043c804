#pragma once

#include <string>

/// Where the tests find what the build made and what the source tree holds.
namespace testing_support {

/// The built program.
std::string MorvanticPath();
/// A file of the source tree, by its path from the top (e.g. "examples/DIVURAZ.OPT").
std::string SourcePath(const std::string& relative);
/// The bytes of the bundled example options file, examples/DIVURAZ.OPT.
std::string ExampleOptions();

}  // namespace testing_support
