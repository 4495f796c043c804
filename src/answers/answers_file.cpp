// The answers file is read line by line and once: each line is an answer, a comment, or the
// fault that refuses the whole file. What a name is matched with is the run's business; here a
// name is only the bytes its line gives it.
#include "answers/answers_file.h"

#include <cstddef>
#include <cstdint>
#include <map>

#include "console/code_page.h"
#include "run/standard_error_line.h"

namespace answers {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same bytes, valid only as long as they are; blanks and tabs alone
// give an empty one.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// yes, no, y or n in any case.
std::optional<bool> Meaning(std::string_view word) {
  std::string lower;
  // Only A to Z are changed, by hand, so the locale has no say and bytes from 0x80 up stay as they
  // are.
  for (char c : word) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "yes" || lower == "y") return true;
  if (lower == "no" || lower == "n") return false;
  return std::nullopt;
}

std::string Word(bool yes) { return yes ? "yes" : "no"; }

std::string InQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// On a fault the answers of the lines before it are still in `answers`, so a caller has to look at
// `fault` first.
AnswersRead ReadAnswers(std::string_view bytes) {
  AnswersRead read;
  // Left in place, the mark would become part of the first line's name, or hide the `#` of a
  // comment there.
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  // Places and not pointers, since `answers` may move its elements as it grows.
  std::map<std::string, std::size_t, std::less<>> given;  // each name's answer, by its place
  // The number goes up for blank and comment lines too, so that a fault names the line an editor
  // shows.
  for (int number = 1; !bytes.empty(); ++number) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without a line feed takes all that is left. `end + 1` would wrap to 0 there,
    // remove nothing and read the same line forever.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    // "SET A=B = yes" gives the name "SET A=B" and the answer "yes"; the first `=` would give "B =
    // yes" as the answer.
    std::size_t equals = text.rfind('=');
    if (equals == std::string_view::npos) {
      read.fault = {number, InQuotes(text) + " is no answer: write NAME = yes or NAME = no"};
      return read;
    }
    std::string_view name = Trimmed(text.substr(0, equals));
    std::string_view word = Trimmed(text.substr(equals + 1));
    std::optional<bool> yes = Meaning(word);
    if (!yes) {
      read.fault = {number, InQuotes(name) + " is answered " + InQuotes(word) +
                                ": the answer is yes, no, y or n"};
      return read;
    }
    auto before = given.find(name);
    if (before != given.end()) {
      const Answer& first = read.answers[before->second];
      // The repeated line adds nothing, so the answer keeps the number of the line that gave it
      // first.
      if (first.yes == *yes) continue;
      read.fault = {number, InQuotes(name) + " is answered " + Word(*yes) + " here but " +
                                Word(first.yes) + " on line " + std::to_string(first.line)};
      return read;
    }
    // The size before `push_back` is the place the new answer takes, so these two lines must stay
    // in this order.
    given.emplace(name, read.answers.size());
    read.answers.push_back({number, std::string(name), *yes});
  }
  return read;
}

std::string AnswerLine(std::string_view name, bool yes) {
  return console::GlyphsUtf8(name) + " = " + Word(yes) + "\n";
}

// ASCII is passed through before any letter is decoded, so control codes are never looked up as
// characters. One character that fails gives up the whole name, not a part of it.
std::optional<std::string> CodePage437Of(std::string_view utf8) {
  std::string codes;
  while (!utf8.empty()) {
    auto first = static_cast<std::uint8_t>(utf8.front());
    if (first < 0x80) {
      codes += utf8.front();
      utf8.remove_prefix(1);
      continue;
    }
    char32_t letter = 0;
    std::size_t length = run::Utf8LetterLength(utf8, letter);
    if (length == 0) return std::nullopt;
    std::optional<std::uint8_t> code = console::CodeForCodePoint(letter);
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
    utf8.remove_prefix(length);
  }
  return codes;
}

}  // namespace answers
