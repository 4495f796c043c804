// The answers file names options in UTF-8 as people type them, the run knows them in code page
// 437 as the options file holds them: the bytes are tried first, so that a file written in code
// page 437 matches too, and the characters only where the bytes name nothing.
#include "answers/option_names.h"

#include <string_view>

#include "check/diagnosis.h"
#include "dialogue/options_file.h"

namespace answers {
namespace {

// Gives the places, from 0 and in rising order, of all options that match, so callers can tell no
// match from one and from several.
std::vector<std::size_t> Matching(std::string_view name, const std::vector<std::string>& names) {
  std::vector<std::size_t> matching;
  for (std::size_t at = 0; at < names.size(); ++at) {
    if (names[at] == name) matching.push_back(at);
  }
  // One match by bytes rules out the second pass. "é" in UTF-8 is the bytes C3 A9: an option of
  // just those two bytes is taken first, and only without one is the option of the single code 82
  // looked for.
  if (!matching.empty()) return matching;
  std::optional<std::string> codes = CodePage437Of(name);
  if (!codes) return matching;
  for (std::size_t at = 0; at < names.size(); ++at) {
    if (names[at] == *codes) matching.push_back(at);
  }
  return matching;
}

std::string Option(std::size_t index) {
  return "option " + std::to_string(index + 1) + " of " + std::string(dialogue::kOptionsFileName);
}

std::string InQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

Matched MatchAnswers(const std::vector<Answer>& given, const std::vector<std::string>& names) {
  Matched matched;
  matched.answered.assign(names.size(), false);
  // Points into `given`, and keeps for each option the answer that came first, whose line number a
  // later contradiction has to quote.
  std::vector<const Answer*> by_option(names.size(), nullptr);
  for (const Answer& answer : given) {
    std::vector<std::size_t> matching = Matching(answer.name, names);
    if (matching.empty()) {
      matched.fault = {answer.line, "no option of " + std::string(dialogue::kOptionsFileName) +
                                        " is named " + InQuotes(answer.name)};
      return matched;
    }
    // Options that share a name cannot be told apart by it, so even one answer for both is
    // refused. The words name the first two, counted from 1.
    if (matching.size() > 1) {
      matched.fault = {answer.line, InQuotes(answer.name) + " names options " +
                                        std::to_string(matching[0] + 1) + " and " +
                                        std::to_string(matching[1] + 1) + " of " +
                                        std::string(dialogue::kOptionsFileName)};
      return matched;
    }
    std::size_t option = matching.front();
    // A reference to the pointer, so that the assignment further down fills the option's place in
    // `by_option`.
    const Answer*& before = by_option[option];
    // `ReadAnswers` has already refused contradictions between names of the same bytes. This finds
    // those between two spellings of one option, such as one line in code page 437 and another in
    // UTF-8.
    if (before != nullptr && before->yes != answer.yes) {
      matched.fault = {answer.line, Option(option) + ", " + check::Quoted(names[option]) +
                                        ", is answered " + (answer.yes ? "yes" : "no") +
                                        " here but " + (before->yes ? "yes" : "no") + " on line " +
                                        std::to_string(before->line)};
      return matched;
    }
    if (before == nullptr) before = &answer;
    matched.answered[option] = true;
    // The key is the option's own name, not the spelling in the answers file. Only a name that one
    // option alone has gets this far, so no two options share an entry.
    matched.named[names[option]] = answer.yes ? 'y' : 'n';
  }
  return matched;
}

// Finds out by trial: it writes the line as `SavedAnswers` would, reads it with `ReadAnswers` and
// matches the name as a later run would. A change to any of these is thus followed here without a
// rule of its own.
std::string WhyNotSaved(const std::vector<std::string>& names, std::size_t index) {
  const std::string& name = names[index];
  if (name.find_first_of("\r\n") != std::string::npos) return "it holds a line end";
  AnswersRead back = ReadAnswers(AnswerLine(name, true));
  // The line always holds an `=` and the word "yes", so it can only be missing from the answers
  // when its first character other than a blank or tab is `#`.
  if (back.answers.empty()) return "its line would be a comment";
  std::vector<std::size_t> matching = Matching(back.answers.front().name, names);
  if (matching.size() == 1 && matching.front() == index) return "";
  if (matching.empty()) {
    return "its line would read back as " + InQuotes(back.answers.front().name) +
           ", the name of no option";
  }
  // `matching` may hold `index` itself beside others. For `index` 2, the matches 2 and 5 give
  // option 6, and 0 and 2 give option 1.
  std::size_t other = matching.front() != index ? matching.front() : matching.back();
  return "its line would read back as the name of option " + std::to_string(other + 1);
}

// Checks no name: one that `WhyNotSaved` objects to would be written all the same, so names have
// to pass it beforehand.
std::string SavedAnswers(const std::vector<run::AnsweredOption>& answered) {
  std::string saved;
  for (const run::AnsweredOption& option : answered) saved += AnswerLine(option.name, option.yes);
  return saved;
}

}  // namespace answers
