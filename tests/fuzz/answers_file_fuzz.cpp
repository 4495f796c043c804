// Arbitrary bytes as an answers file, and its first bytes as an option's name. The file is
// read within the rules: a fault names one of its lines; every answer's name is its line's,
// trimmed, no comment and no line end, each name once, the lines in order; and the answers
// written out again as lines read back as the same. The name, written as its line, reads back
// as itself through its glyphs, a zero byte as the blank it shows as, unless the file would
// trim it or take the line for a comment.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "answers/answers_file.h"
#include "fuzz/fuzz_targets.h"

namespace {

constexpr std::size_t kLongestName = 32;

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "answers file fuzz: %s\n", what);
  std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CheckRead(std::string_view bytes) {
  answers::AnswersRead read = answers::ReadAnswers(bytes);
  const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  if (read.fault) {
    Expect(read.fault->line >= 1 && read.fault->line <= lines, "a fault outside the file");
    Expect(!read.fault->words.empty(), "a fault without words");
  }
  std::set<std::string> names;
  int line_before = 0;
  std::string again = "# written again\n";  // so that no name stands where a mark is skipped
  for (const answers::Answer& answer : read.answers) {
    const std::string& name = answer.name;
    Expect(answer.line > line_before && answer.line <= lines, "lines out of order");
    line_before = answer.line;
    Expect(name.find('\n') == std::string::npos, "a line end in a name");
    Expect(name.empty() || (!IsBlank(name.front()) && !IsBlank(name.back())), "a name untrimmed");
    Expect(!name.starts_with('#'), "a comment taken for an answer");
    Expect(names.insert(name).second, "a name given twice");
    again += name + (answer.yes ? " = yes\n" : " = no\n");
  }
  answers::AnswersRead reread = answers::ReadAnswers(again);
  Expect(!reread.fault && reread.answers.size() == read.answers.size(), "answers not read again");
  for (std::size_t at = 0; at < read.answers.size(); ++at) {
    Expect(reread.answers[at].name == read.answers[at].name &&
               reread.answers[at].yes == read.answers[at].yes,
           "an answer read again as another");
  }
}

void CheckName(std::string_view bytes) {
  std::string name;
  for (char c : bytes.substr(0, kLongestName)) {
    if (c != '\n' && c != '\r') name += c;
  }
  std::string shown = name;  // as the screen shows it: the zero byte a blank
  std::replace(shown.begin(), shown.end(), '\0', ' ');
  if (!shown.empty() && (IsBlank(shown.front()) || IsBlank(shown.back()))) return;
  if (shown.starts_with('#')) return;
  bool yes = name.size() % 2 == 0;
  answers::AnswersRead read = answers::ReadAnswers(answers::AnswerLine(name, yes));
  Expect(!read.fault && read.answers.size() == 1, "a name's line not read as one answer");
  Expect(answers::CodePage437Of(read.answers[0].name) == shown, "a name read back as another");
  Expect(read.answers[0].yes == yes, "a name's answer read back as the other");
}

}  // namespace

namespace fuzz {

int AnswersFileOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRead(bytes);
  CheckName(bytes);
  return 0;
}

}  // namespace fuzz
