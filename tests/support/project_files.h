#pragma once

#include <string>
#include <string_view>

/// Where the tests find what the build made and what the source tree holds.
namespace testing_support {

/// The built program.
std::string MorvanticPath();
/// A file of the source tree, by its path from the top (e.g. "examples/DIVURAZ.OPT").
std::string SourcePath(const std::string& relative);
/// The bytes of the bundled example options file, examples/DIVURAZ.OPT.
std::string ExampleOptions();
/// The system's reason as the program under test words it: `posix` from the POSIX program,
/// `wine` (Wine's message for the same error) from the Windows program under Wine.
std::string SystemReason(std::string_view posix, std::string_view wine);

}  // namespace testing_support
