#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// The dialogue's rows as a transcript shows them, for tests that read one back.
namespace testing_support {

inline const std::string kBanner =
    "MORVANTIC\n\nVersion 1.0 of 5/26/85\nVersion 2.0 of 8/16/85 (current)\n\n";
inline const std::string kNoOldVersion = "No old version of the AUTOEXEC file 'AE.BAT' exists.\n";
inline const std::string kNoData = "No data was found in the old version of the AUTOEXEC file.\n";
inline const std::string kSetUp =
    "\nYou may now set up this file according to the following questions.\n\n";
inline const std::string kRule(65, '-');
inline const std::string kFound =
    "The following information was found in the old version of\nthe AUTOEXEC file 'AE.BAT':\n" +
    kRule + "\n";
/// A question as a screen row shows it before the answer: without its trailing blank.
inline std::string RowOfQuestion(std::string_view question) {
  return std::string(question.substr(0, question.size() - 1));
}

/// The review's question as it is printed, up to the answer's echo.
inline const std::string kReviewQuestion = "Do you wish to run with this file as it currently is? ";
inline const std::string kReviewQuestionRow = RowOfQuestion(kReviewQuestion);
/// The questions of the bundled example options file, as they are printed.
inline const std::string kExampleQuestions[] = {"Do you want a standard prompt? ",
                                                "Do you want a search path? ",
                                                "Do you want the serial printer? "};
/// The two rows that tell how to answer after a rejected key.
inline const std::string kRejectionRows[] = {
    "You must enter either 'Y' or 'y' for 'YES' or 'N' or 'n' for 'NO'.",
    "Please re-enter your answer in the proper manner."};
/// What a rejected key leaves after its echo: the end of the question's row, the two rows,
/// and an empty row.
inline const std::string kRejection = "\n" + kRejectionRows[0] + "\n" + kRejectionRows[1] + "\n\n";
/// The fatal message for a missing options file, the stop, and the end's line end.
inline const std::string kFatal =
    "Fatal Error. File DIVURAZ.OPT could not be found.\n"
    "Please create this file as per the instructions and try again.\n"
    "\nSTOP in line 3140\n\n";
/// The normal end clears the screen, which a transcript does not show, and ends one more line.
inline const std::string kNormalEnd = "\n";

/// The rows of a transcript, one per line end, as a screen that was never scrolled shows them.
inline std::vector<std::string> RowsOf(std::string_view transcript) {
  std::vector<std::string> rows;
  for (std::size_t at = 0, end = 0; (end = transcript.find('\n', at)) != std::string_view::npos;
       at = end + 1) {
    rows.emplace_back(transcript.substr(at, end - at));
  }
  return rows;
}

/// The review's rows for a batch file of these lines: the heading, the lines between the rules.
inline std::string Shown(std::initializer_list<std::string_view> lines) {
  std::string rows = kFound;
  for (std::string_view line : lines) rows += std::string(line) + "\n";
  return rows + kRule + "\n";
}

/// The general error report from the start of a row, and the end's line end.
inline std::string ErrorReport(int code, int line) {
  return "***** ERROR *****\nThe error number was  " + std::to_string(code) +
         "  which occured on line number " + std::to_string(line) +
         " \n"
         "Please contact the program author to fix this bug. See the name and\n"
         "address in the source code to this program. Thank you.\n\n";
}

}  // namespace testing_support
