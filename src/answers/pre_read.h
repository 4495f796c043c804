#pragma once

#include <string>
#include <vector>

#include "answers/answers_file.h"
#include "dialogue/steps.h"
#include "textfile/host_file.h"

/// The options file read before a run that is given answers by name or saves them, as the
/// check reads it, so that a run that could not use them, or could not finish, is refused
/// before it touches anything: no older AE.BAK is then replaced for nothing.
namespace answers {

/// What the run is asked to do with answers by name.
struct RunAsked {
  std::string answers_file;                      // the answers file as the lines name it
  const std::vector<Answer>* answers = nullptr;  // none: no answers are given
  bool print = false;                            // every question must have its answer
  std::string saved_file;  // the file the answers are saved to, as the lines name it; or none
};

/// What the options file allows: a refusal, with its exit status and its line for standard
/// error, or the answers by name for the run.
struct PreRead {
  int refusal = 0;  // the exit status of a refusal; 0 when the run goes on
  std::string lines;
  dialogue::NamedAnswers named;
};

/// Reads the options file through `host`, changing nothing, as `--check` reads it. Once all
/// its names are read, an answer that matches no option or two, an option left without one
/// when every question must have its answer, and a name the answers file cannot hold when they
/// are saved are refused (status 2); then a file with which the run would end with an error
/// report or the fatal message (status 1), by its error and step and where it points.
PreRead ReadBeforeTheRun(textfile::HostFile& host, const RunAsked& asked);

}  // namespace answers
