#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "check/reading.h"

/// The shape an author meant. One mistake in an options file (a number of options one too
/// high, a missing number of command lines, blank lines between groups, a comma that cuts a
/// command line) moves every item after it into another role, and each item then looks wrong
/// in its own way. Laid out again with one change, the same items fit; the change that makes
/// the most of them fit names the cause, and what no longer looks wrong followed from it.
namespace check::layout {

/// What an item looks like, whatever role the reading gave it.
enum class Kind {
  kEmpty,   // a blank line, or nothing between two commas
  kCount,   // a sign and digits
  kNumber,  // a number the reader takes, written otherwise ("2.5", "3x", "&H2")
  kText,
};

/// An item as its author wrote it: one item of the reading, or the pieces of a text that the
/// reading, taking it as a count, cut at its blanks.
struct Token {
  Kind kind = Kind::kText;
  std::optional<int> value;  // as a count: none outside -32768 to 32767
  std::uint32_t line = 0;    // where it starts
  bool blank_line = false;   // empty, and alone on its line
  /// Pieces of one line cut at its commas share a number: the index of the first of them.
  std::size_t line_group = 0;
};

/// Where a token stands in a layout; a token the layout never reaches is unread.
struct Slot {
  Role role = Role::kUnread;
  int option = 0;
  int line = 0;
  bool odd = false;  // the token looks wrong there, or is text left over
  bool operator==(const Slot& other) const {
    return role == other.role && option == other.option && line == other.line;
  }
};

/// One change to the file.
struct Change {
  enum class What {
    kNone,
    kOptionCount,   // the number of options becomes `value`
    kCommandCount,  // option `option`'s number of command lines, token `token`, becomes `value`
    kMissingCount,  // option `option`'s number of command lines is added, `value`, before
                    // token `token`
    kNoBlankLines,  // the blank lines go
    kJoinLine,      // the pieces of the line that begins at token `token` are one item
  } what = What::kNone;
  int option = 0;
  int value = 0;
  std::size_t token = 0;
};

/// The tokens laid out as the questionnaire reads them, after a change.
struct Layout {
  std::vector<Slot> slots;  // one a token
  int odd = 0;  // tokens that look wrong where they stand or are left over, and a shortfall
  bool runs_out = false;   // the questionnaire wants more than the tokens hold
  bool left_over = false;  // text after the last group
  bool overflows = false;  // a count beyond the tables, or beyond 16 bits
};

/// Lays out `tokens` after `change`, read by the questionnaire's own reading steps. `whole`:
/// the tokens reach the end of the text, so that running out of them is a fault.
Layout Lay(const std::vector<Token>& tokens, const Change& change, bool whole);

/// The single change after which the fewest tokens look wrong, when it leaves fewer than the
/// layout without a change and makes none look wrong that looked right; none when no change
/// does better.
std::optional<Change> BestChange(const std::vector<Token>& tokens, bool whole);

}  // namespace check::layout
