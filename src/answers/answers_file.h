#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The answers file, in which a run's answers are given by the options' names: one answer a
/// line, `NAME = yes` or `NAME = no` (also `y` or `n`, in any case). Lines end in LF or CR LF;
/// a UTF-8 byte-order mark at the start is skipped; a line of blanks and tabs alone, or whose
/// first other character is `#`, says nothing. A line splits at its last `=`, since no answer
/// holds one, and the blanks and tabs around the name and the answer are none of theirs. People
/// write the file in UTF-8, while the run reads the names in code page 437: a name is written
/// as its glyphs, and read back through them where its bytes name no option.
namespace answers {

/// One answer as the file gives it.
struct Answer {
  int line = 0;      // from 1
  std::string name;  // the bytes written, without the blanks and tabs around them
  bool yes = false;
  bool operator==(const Answer&) const = default;
};

/// A line of the file that is wrong: its number, and what is wrong with it in the words of a
/// line on standard error, which follow "FILE:LINE: ".
struct LineFault {
  int line = 0;
  std::string words;
};

/// The file read: its answers in the order of their lines, or the first line that is wrong.
struct AnswersRead {
  std::vector<Answer> answers;
  std::optional<LineFault> fault;
};

/// Reads the bytes of an answers file. A name given twice is one answer when both lines agree;
/// when they do not, the second line is wrong.
AnswersRead ReadAnswers(std::string_view bytes);

/// The line that gives the option named `name` (in code page 437, as the run reads it) the
/// answer `yes`: the name's glyphs in UTF-8, " = yes" or " = no", and a line feed.
std::string AnswerLine(std::string_view name, bool yes);

/// A name as the file writes it (UTF-8) in code page 437, character by character; none when a
/// character has no code there or the bytes are no UTF-8. ASCII stays as it is, controls too.
std::optional<std::string> CodePage437Of(std::string_view utf8);

}  // namespace answers
