#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "check/edit.h"
#include "check/reading.h"
#include "errortrap/error_code.h"

/// The edits authors make to an options file that does not read as they meant: each kind of
/// mistake and the edit that mends it, derived from a reading of the file where that reading
/// first goes wrong.
namespace check::repair {

/// One reading of a file's bytes: its items, questionnaire and all that follows, and how it
/// ended.
struct Outcome {
  std::vector<Item> items;
  std::optional<Spot> text_end;
  std::optional<errortrap::ErrorCode> failure;  // the error the file makes a run end with
};

/// The kinds of mistake, in the order in which an edit of one is preferred to an equally
/// good edit of another.
enum class Kind {
  kByteOrderMark,   // a UTF-8 byte-order mark, taken away
  kUtf16,           // UTF-16 text, made one byte a character
  kLineFeedsAlone,  // a line feed alone, given its carriage return
  kUnquotedComma,   // a line that a comma cuts, put in quotes
  kCurlyQuotes,     // curly double quotes, made straight
  kBeforeQuote,     // what keeps a quote from opening a quoted item, taken away
  kClosingQuote,    // a closing quote with more text after it, put after that text
  kOptionCount,     // the number of options, made `value`
  kCommandCount,    // an option's number of command lines, made `value`
  kMissingItems,    // `value` names or command lines added at the end of their group
  kMissingCount,    // a number of command lines, `value`, added where it should stand
  kBlankLine,       // `value` blank lines taken away
  kCommentLine,     // `value` comment lines taken away
  kTooLong,         // a line cut after the 255 characters of its item
};

/// One edit worth trying, and what it is named by.
struct Candidate {
  Kind kind = Kind::kByteOrderMark;
  Edit edit;
  /// The item it is named at, in the reading it comes from; the number of items for the file
  /// as a whole.
  std::size_t item = 0;
  std::uint64_t at = 0;  // the first byte of the line or item it is named at
  int value = 0;
};

/// The edits of a file that the reader cannot take as it is (a byte-order mark, UTF-16, lines
/// ended by line feeds alone): the cause of everything else, whatever the reading shows.
std::vector<Candidate> WholeFileRepairs(std::string_view bytes, const Outcome& reading);

/// The edits that may mend the reading where it first goes wrong, at item `first_fault` (the
/// number of items when the text runs out).
std::vector<Candidate> Candidates(std::string_view bytes, const Outcome& reading,
                                  std::size_t first_fault);

/// The text of `bytes` as `reading` took it: up to the byte 26 that ended it, or up to the zero
/// bytes that fill its last record; what follows is no line's.
std::string_view TextBytes(std::string_view bytes, const Outcome& reading);

/// The bytes of the line that holds `offset`, without its line end.
struct LineSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;   // where its line end begins
  std::uint64_t next = 0;  // after its line end: where the next line begins
};
LineSpan LineAround(std::string_view bytes, std::uint64_t offset);

}  // namespace check::repair
