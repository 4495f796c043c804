#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "answers/answers_file.h"
#include "dialogue/steps.h"
#include "run/run_end.h"

/// The answers of an answers file matched with the options as a run reads their names, and a
/// run's answers written in the file's form.
namespace answers {

/// The answers matched with the options: by name for the run, whether each option has one, or
/// the first line that matches wrongly.
struct Matched {
  dialogue::NamedAnswers named;
  std::vector<bool> answered;  // each option's, in the order of the options file
  std::optional<LineFault> fault;
};

/// Matches the answers `given` with the options named `names` (code page 437, in the order of
/// the options file). A name matches the options of the same bytes; where none has them, those
/// whose names are its characters in code page 437. A name that matches no option, or two, is
/// a wrong line, and so is the second of two lines that give one option different answers.
Matched MatchAnswers(const std::vector<Answer>& given, const std::vector<std::string>& names);

/// Why option `index` (from 0) of those named `names` cannot be saved by its name: it holds a
/// line end, or its line would read back as no option's name or as another's; empty when it
/// can.
std::string WhyNotSaved(const std::vector<std::string>& names, std::size_t index);

/// The answers file that gives each option of `answered` its answer, a line each in that order.
std::string SavedAnswers(const std::vector<run::AnsweredOption>& answered);

}  // namespace answers
