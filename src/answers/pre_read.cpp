// The check's reading is the run's own, so what it finds is what the run would meet: the same
// names in the same order, and the same failure at the same step.
#include "answers/pre_read.h"

#include <cstddef>
#include <utility>

#include "answers/option_names.h"
#include "check/diagnosis.h"
#include "check/options_check.h"
#include "dialogue/options_file.h"
#include "errortrap/error_code.h"
#include "run/run_end.h"
#include "run/standard_error_line.h"

namespace answers {
namespace {

// The answers are left empty, so a refusal never carries some that were already matched.
PreRead Refused(int status, std::string lines) { return {status, std::move(lines), {}}; }

std::string OptionNamed(std::size_t index, const std::string& name) {
  return "option " + std::to_string(index + 1) + " of " + std::string(dialogue::kOptionsFileName) +
         ", " + check::Quoted(name);
}

}  // namespace

// The first trouble found is the only one told. Names come before the failure: a file with both an
// unmatched answer and a failing step is refused with the status of a wrong command line.
PreRead ReadBeforeTheRun(textfile::HostFile& host, const RunAsked& asked) {
  check::CheckReport report = check::CheckOptionsFile(dialogue::kOptionsFileName, host);
  PreRead read;
  // Without the names nothing can be matched or tried for saving, so those checks are passed over
  // and the failure below decides.
  if (report.option_names) {
    const std::vector<std::string>& names = *report.option_names;
    if (asked.answers != nullptr) {
      Matched matched = MatchAnswers(*asked.answers, names);
      if (matched.fault) {
        return Refused(
            run::kExitWrongCommandLine,
            run::StandardErrorLine(asked.answers_file + ":" + std::to_string(matched.fault->line) +
                                   ": " + matched.fault->words));
      }
      // Unanswered options matter only with `print`; otherwise the loop ends before its first
      // turn. It looks only where answers were given at all.
      for (std::size_t at = 0; asked.print && at < names.size(); ++at) {
        if (matched.answered[at]) continue;
        return Refused(
            run::kExitWrongCommandLine,
            run::StandardErrorLine(asked.answers_file + ": no answer for " +
                                   OptionNamed(at, names[at]) + ": --print asks no question"));
      }
      // Moved only after the loop above, the last to need `matched`.
      read.named = std::move(matched.named);
    }
    // Every option is tried, not just those with an answer so far, since the run may still ask for
    // the others and would then have to save them too.
    for (std::size_t at = 0; !asked.saved_file.empty() && at < names.size(); ++at) {
      std::string why = WhyNotSaved(names, at);
      if (why.empty()) continue;
      return Refused(run::kExitWrongCommandLine,
                     run::StandardErrorLine(asked.saved_file + ": " + OptionNamed(at, names[at]) +
                                            ", cannot be saved by name: " + why));
    }
  }
  if (report.failure) {
    const check::RunFailure& failure = *report.failure;
    // `PointerLine` is added after the finished line, outside `StandardErrorLine`, so its text
    // does not pass through that call.
    return Refused(run::kExitFailed,
                   run::StandardErrorLine(std::string(dialogue::kOptionsFileName) +
                                          ": the run would end with error " +
                                          std::to_string(failure.code.value) + " (" +
                                          std::string(errortrap::MessageFor(failure.code)) +
                                          ") at step " + std::to_string(failure.step.value)) +
                       check::PointerLine(failure));
  }
  // Reached with `refusal` still 0, which lets the run go on; `named` is empty when no answers
  // were given or the names were not read.
  return read;
}

}  // namespace answers
