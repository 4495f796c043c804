// The layout is the questionnaire's own order of reads (a number of options, the names, then a
// group per option) run over the tokens instead of the file, so that a change costs nothing to
// try: a few hundred of them over a few hundred tokens take well under a millisecond.
#include "check/layout.h"

#include <limits>

#include "dialogue/steps.h"

namespace check::layout {
namespace {

class Layer {
 public:
  Layer(const std::vector<Token>& tokens, const Change& change, bool whole)
      : tokens_(tokens), change_(change), whole_(whole) {
    layout_.slots.resize(tokens.size());
  }

  Layout Run() {
    LayAll();
    // Each text left over is one that does not fit; blank lines at the end harm nothing.
    for (; at_ < tokens_.size(); ++at_) {
      if (tokens_[at_].kind == Kind::kEmpty) continue;
      layout_.left_over = true;
      layout_.slots[at_].odd = true;
      ++layout_.odd;
    }
    return layout_;
  }

 private:
  // The next token (with the rest of its line when that line is joined), placed at `slot`: how
  // it looks there; none when no token is left.
  std::optional<Kind> Take(Slot slot) {
    while (at_ < tokens_.size() && change_.what == Change::What::kNoBlankLines &&
           tokens_[at_].blank_line) {
      ++at_;
    }
    if (at_ >= tokens_.size()) {
      layout_.runs_out = true;
      if (whole_) ++layout_.odd;
      return std::nullopt;
    }
    std::size_t first = at_++;
    Kind kind = tokens_[first].kind;
    if (change_.what == Change::What::kJoinLine && first == change_.token) {
      while (at_ < tokens_.size() && tokens_[at_].line_group == tokens_[first].line_group) ++at_;
      kind = Kind::kText;
    }
    for (std::size_t piece = first; piece < at_; ++piece) layout_.slots[piece] = slot;
    last_ = first;
    return kind;
  }

  void Odd() {
    ++layout_.odd;
    layout_.slots[last_].odd = true;
  }

  // A count read where a count stands, no more than `most`; none when the layout cannot go on.
  std::optional<int> CountAt(Slot slot, bool changed, int changed_value, int most) {
    std::optional<Kind> kind = Take(slot);
    if (!kind) return std::nullopt;
    bool written_as_number = *kind == Kind::kCount || *kind == Kind::kNumber;
    int count = 0;
    if (changed) {
      // Only a number can be changed into another; a text in its place is another mistake.
      if (!written_as_number) Impossible();
      count = changed_value;
    } else if (!written_as_number) {
      Odd();
    } else if (!tokens_[last_].value) {
      Odd();
      layout_.overflows = true;
      return std::nullopt;
    } else {
      count = *tokens_[last_].value;
    }
    return Within(count, most) ? std::optional<int>(count) : std::nullopt;
  }

  // A count beyond the table it fills ends the layout, as it ends a run.
  bool Within(int count, int most) {
    if (count <= most) return true;
    Odd();
    layout_.overflows = true;
    return false;
  }

  // A text read where a text stands; false when none is left.
  bool TextAt(Slot slot) {
    std::optional<Kind> kind = Take(slot);
    if (!kind) return false;
    if (*kind == Kind::kCount || *kind == Kind::kEmpty) Odd();
    return true;
  }

  void Impossible() { layout_.odd = std::numeric_limits<int>::max() / 2; }

  void LayAll() {
    std::optional<int> options =
        CountAt({Role::kOptionCount, 0, 0, false}, change_.what == Change::What::kOptionCount,
                change_.value, dialogue::kMaxOptions);
    if (!options) return;
    for (int option = 1; option <= *options; ++option) {
      if (!TextAt({Role::kName, option, 0, false})) return;
    }
    for (int option = 1; option <= *options; ++option) {
      std::optional<int> lines;
      bool ours = change_.option == option;
      if (ours && change_.what == Change::What::kMissingCount) {
        if (at_ >= tokens_.size() || tokens_[at_].kind != Kind::kText) {
          Impossible();
          return;
        }
        if (Within(change_.value, dialogue::kMaxCommandLines)) lines = change_.value;
      } else {
        lines = CountAt({Role::kCommandCount, option, 0, false},
                        ours && change_.what == Change::What::kCommandCount, change_.value,
                        dialogue::kMaxCommandLines);
      }
      if (!lines) return;
      for (int line = 1; line <= *lines; ++line) {
        if (!TextAt({Role::kCommandLine, option, line, false})) return;
      }
    }
  }

  const std::vector<Token>& tokens_;
  const Change& change_;
  bool whole_;
  Layout layout_;
  std::size_t at_ = 0;
  std::size_t last_ = 0;
};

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
    changes.push_back({What::kCommandCount, slot.option, lines, 0});
    if (lines + 1 <= dialogue::kMaxCommandLines) {
      changes.push_back({What::kMissingCount, slot.option, lines + 1, 0});
    }
  }
  return changes;
}

}  // namespace

Layout Lay(const std::vector<Token>& tokens, const Change& change, bool whole) {
  return Layer(tokens, change, whole).Run();
}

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
