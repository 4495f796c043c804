// A layout is the questionnaire's own reading, run over the tokens instead of the file: each
// token (a changed one as the change has it) becomes one line of a file held in memory, a count
// as its number, a text as a word, an empty token as a blank line, and the dialogue's reading
// steps read that file on a run of their own, telling what each line is to them. Where a token
// then stands, and whether it looks wrong there, follows from what it is and the role the
// reading gave it; the order of the reads is the dialogue's alone.
#include "check/layout.h"

#include <limits>
#include <string>

#include "check/held_file.h"
#include "dialogue/options_file.h"
#include "dialogue/options_reading.h"
#include "dialogue/steps.h"
#include "errortrap/error_code.h"

namespace check::layout {
namespace {

using ItemRole = dialogue::OptionsItem::Role;

constexpr const char kTokensFile[] = "TOKENS";
constexpr int kImpossible = std::numeric_limits<int>::max() / 2;

// One line of the file the reading reads: the tokens `first` to `last` as one item (more than
// one when a change joins the pieces of a line), or, when `virtual_count`, a count the change
// adds before token `first`.
struct Unit {
  std::size_t first = 0;
  std::size_t last = 0;
  bool virtual_count = false;
  std::optional<int> changed_value;  // a count as the change makes it
};

// The role of each item as the questionnaire reads it, in order.
class Roles : public dialogue::OptionsObserver {
 public:
  void ItemAhead(errortrap::LineNumber, const dialogue::OptionsItem& item) override {
    ahead_ = item;
  }
  void ScanBegins(textfile::Manner, std::uint64_t, std::string_view) override {}
  void RecordRead(std::string_view) override {}
  void Scanned(const textfile::ScanReport& report) override {
    if (report.how) read.push_back(ahead_);
  }

  std::vector<dialogue::OptionsItem> read;

 private:
  dialogue::OptionsItem ahead_;
};

bool WrittenAsNumber(Kind kind) { return kind == Kind::kCount || kind == Kind::kNumber; }

// The tokens as the change has them, a line each; none when the change cannot be made (only a
// number can be changed into another, and a count is added only before a text).
std::optional<std::vector<Unit>> UnitsAfter(const std::vector<Token>& tokens,
                                            const Change& change) {
  using What = Change::What;
  std::vector<Unit> units;
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (change.what == What::kNoBlankLines && tokens[at].blank_line) continue;
    Unit unit{at, at, false, std::nullopt};
    if (change.what == What::kJoinLine && at == change.token) {
      while (unit.last + 1 < tokens.size() &&
             tokens[unit.last + 1].line_group == tokens[at].line_group) {
        ++unit.last;
      }
    }
    bool counted = (change.what == What::kOptionCount && at == 0) ||
                   (change.what == What::kCommandCount && at == change.token);
    if (counted) {
      if (!WrittenAsNumber(tokens[at].kind)) return std::nullopt;
      unit.changed_value = change.value;
    }
    if (change.what == What::kMissingCount && at == change.token) {
      if (tokens[at].kind != Kind::kText) return std::nullopt;
      units.push_back({at, at, true, change.value});
    }
    units.push_back(unit);
    at = unit.last;
  }
  return units;
}

// The file the reading reads: each unit a line, the text ended by a byte 26 after the last.
std::string FileOf(const std::vector<Token>& tokens, const std::vector<Unit>& units) {
  std::string bytes;
  for (const Unit& unit : units) {
    const Token& token = tokens[unit.first];
    // The pieces of a line joined are one text.
    Kind kind = unit.first != unit.last ? Kind::kText : token.kind;
    if (unit.changed_value) {
      bytes += std::to_string(*unit.changed_value);
    } else if (WrittenAsNumber(kind)) {
      // A number the reader takes as it is, or one beyond 16 bits, which it refuses.
      bytes += token.value ? std::to_string(*token.value) : std::string("99999");
    } else if (kind == Kind::kText) {
      bytes += 'x';
    }
    bytes += "\r\n";
  }
  bytes += '\x1a';
  return bytes;
}

}  // namespace

Layout Lay(const std::vector<Token>& tokens, const Change& change, bool whole) {
  Layout layout;
  layout.slots.resize(tokens.size());
  std::optional<std::vector<Unit>> units = UnitsAfter(tokens, change);
  if (!units) {
    layout.odd = kImpossible;
    return layout;
  }
  HeldFile file(kTokensFile, FileOf(tokens, *units));
  Roles roles;
  dialogue::OptionsReading reading(file, &roles);
  const dialogue::ReadingOutcome outcome = reading.Read(kTokensFile);

  std::size_t last = 0;  // the token of the item judged last
  auto odd = [&layout, &last] {
    ++layout.odd;
    layout.slots[last].odd = true;
  };
  std::size_t consumed = 0;  // the units the layout took
  bool stopped = false;      // at a count beyond 16 bits or beyond its table
  for (; consumed < roles.read.size() && consumed < units->size() && !stopped; ++consumed) {
    const Unit& unit = (*units)[consumed];
    if (unit.virtual_count) continue;  // a count the change adds, beyond no table
    const dialogue::OptionsItem& item = roles.read[consumed];
    Slot slot{RoleOf(item.role), item.option, item.line, false};
    for (std::size_t piece = unit.first; piece <= unit.last; ++piece) layout.slots[piece] = slot;
    last = unit.first;
    const Token& token = tokens[unit.first];
    Kind kind = unit.first != unit.last ? Kind::kText : token.kind;
    bool count = item.role == ItemRole::kOptionCount || item.role == ItemRole::kCommandCount;
    if (!count) {
      if (kind == Kind::kCount || kind == Kind::kEmpty) odd();
      continue;
    }
    std::optional<int> value = unit.changed_value;
    if (!value && !WrittenAsNumber(kind)) {
      odd();  // a text where a count belongs counts 0
      continue;
    }
    if (!value) value = token.value;
    // A count beyond 16 bits, or beyond the table it fills, ends the layout, as it ends a run.
    int most =
        item.role == ItemRole::kOptionCount ? dialogue::kMaxOptions : dialogue::kMaxCommandLines;
    if (!value || *value > most) {
      odd();
      layout.overflows = true;
      stopped = true;
    }
  }
  if (!stopped && outcome.failure && outcome.failure->code == errortrap::kInputPastEnd) {
    layout.runs_out = true;
    if (whole) ++layout.odd;
  }
  // Each text left over is one that does not fit; blank lines at the end harm nothing.
  std::size_t next = consumed < units->size() ? (*units)[consumed].first : tokens.size();
  for (std::size_t at = next; at < tokens.size(); ++at) {
    if (tokens[at].kind == Kind::kEmpty) continue;
    layout.left_over = true;
    layout.slots[at].odd = true;
    ++layout.odd;
  }
  return layout;
}

namespace {

// The tokens after `from` up to the next count: how many lines a count there would announce.
int UpToCount(const std::vector<Token>& tokens, std::size_t from) {
  std::size_t next = from;
  while (next < tokens.size() && tokens[next].kind != Kind::kCount) ++next;
  return static_cast<int>(next - from);
}

// The changes worth trying. A change is said as "make the number k" or "add a count of k", so
// k is what the items after that count show: the tokens up to the next count.
std::vector<Change> Candidates(const std::vector<Token>& tokens, const Layout& now) {
  using What = Change::What;
  std::vector<Change> changes;
  for (const Token& token : tokens) {
    if (token.blank_line) {
      changes.push_back({What::kNoBlankLines, 0, 0, 0});
      break;
    }
  }
  for (std::size_t at = 0; at + 1 < tokens.size(); ++at) {
    if (tokens[at].line_group == at && tokens[at + 1].line_group == at) {
      changes.push_back({What::kJoinLine, 0, 0, at});
    }
  }
  changes.push_back({What::kOptionCount, 0, UpToCount(tokens, 1), 0});
  for (std::size_t at = 0; at < now.slots.size(); ++at) {
    const Slot& slot = now.slots[at];
    if (slot.role != Role::kCommandCount) continue;
    int lines = UpToCount(tokens, at + 1);
    changes.push_back({What::kCommandCount, slot.option, lines, at});
    if (lines + 1 <= dialogue::kMaxCommandLines) {
      changes.push_back({What::kMissingCount, slot.option, lines + 1, at});
    }
  }
  return changes;
}

}  // namespace

std::optional<Change> BestChange(const std::vector<Token>& tokens, bool whole) {
  const Layout now = Lay(tokens, {}, whole);
  std::optional<Change> best;
  int fewest = now.odd;
  for (const Change& change : Candidates(tokens, now)) {
    Layout changed = Lay(tokens, change, whole);
    if (changed.odd >= fewest) continue;
    // A cure makes nothing look wrong that looked right: no token, no shortfall, no count
    // too large.
    if ((changed.runs_out && !now.runs_out) || (changed.overflows && !now.overflows)) continue;
    bool new_fault = false;
    for (std::size_t at = 0; at < tokens.size() && !new_fault; ++at) {
      new_fault = changed.slots[at].odd && !now.slots[at].odd;
    }
    if (new_fault) continue;
    fewest = changed.odd;
    best = change;
  }
  return best;
}

}  // namespace check::layout
