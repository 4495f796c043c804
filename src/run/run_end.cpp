#include "run/run_end.h"

#include <utility>

#include "run/standard_error_line.h"

namespace run {
namespace {

// "1 line", "5 lines": the noun follows its number.
std::string Counted(int number, const char* noun) {
  std::string text = std::to_string(number) + " " + noun;
  if (number != 1) text += "s";
  return text;
}

}  // namespace

RunEnd Refused(std::string reason) {
  RunEnd end;
  // A new RunEnd starts as a success, so without this the refusal would exit with status 0.
  end.outcome = Outcome::kRefused;
  end.reason = std::move(reason);
  return end;
}

int ExitStatusOf(const RunEnd& end) {
  switch (end.outcome) {
    case Outcome::kSucceeded:
      return kExitSucceeded;
    case Outcome::kFailed:
      return kExitFailed;
    case Outcome::kBroken:
    case Outcome::kEndRequested:
      return kExitBroken;
    case Outcome::kRefused:
      return kExitCouldNotStart;
  }
  // Reached only by a value outside the enumeration, which then counts as a failure.
  return kExitFailed;
}

std::string StandardErrorLines::Text(bool quiet) const {
  std::string text = host_reason + options_pointer + unfinished_rebuild;
  if (!quiet) text += options_warnings + closing_word;
  return text;
}

std::string OutputLostLine(std::string_view output, std::string_view reason) {
  if (reason.empty()) return "";
  return StandardErrorLine("cannot write " + std::string(output) + ": " + std::string(reason));
}

std::string ClosingWord(const WrittenBatch& written) {
  std::string word = "wrote " + written.file + ": " + Counted(written.lines, "line");
  // "from 2 of 3 options", "from 1 of 1 option"; a file that announced no option: "from no
  // options".
  if (written.options == 0) {
    word += " from no options";
  } else {
    word += " from " + std::to_string(written.options_chosen) + " of " +
            Counted(written.options, "option");
  }
  if (written.backup.empty()) {
    word += "; there was none before";
  } else {
    word += "; the old one is now " + written.backup;
  }
  return StandardErrorLine(word);
}

}  // namespace run
