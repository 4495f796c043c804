// The layout is the questionnaire's own order of reads (a number of options, the names, then a
// group per option) run over the tokens instead of the file, so that a change costs nothing to
// try: a few hundred of them over a few hundred tokens take well under a millisecond.
#include "check/layout.h"

#include <limits>

namespace check::layout {
namespace {

constexpr int kMostOptions = 50;
constexpr int kMostCommandLines = 25;

using Role = Slot::Role;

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
  // The next token (with the rest of its line when that line is joined), placed at `slot`;
  // false when none is left.
  bool Take(Slot slot, Kind& kind, std::optional<int>& value) {
    while (at_ < tokens_.size() && change_.what == Change::What::kNoBlankLines &&
           tokens_[at_].blank_line) {
      ++at_;
    }
    if (at_ >= tokens_.size()) {
      layout_.runs_out = true;
      if (whole_) ++layout_.odd;
      return false;
    }
    std::size_t first = at_++;
    kind = tokens_[first].kind;
    value = tokens_[first].value;
    if (change_.what == Change::What::kJoinLine && first == change_.token) {
      while (at_ < tokens_.size() && tokens_[at_].line_group == tokens_[first].line_group) ++at_;
      kind = Kind::kText;
    }
    for (std::size_t piece = first; piece < at_; ++piece) layout_.slots[piece] = slot;
    last_ = first;
    return true;
  }

  void Odd() {
    ++layout_.odd;
    layout_.slots[last_].odd = true;
  }

  // A count read where a count stands; none when the layout cannot go on.
  std::optional<int> CountAt(Slot slot, bool changed, int changed_value) {
    Kind kind{};
    std::optional<int> value;
    if (!Take(slot, kind, value)) return std::nullopt;
    bool written_as_number = kind == Kind::kCount || kind == Kind::kNumber;
    if (changed) {
      // Only a number can be changed into another; a text in its place is another mistake.
      if (!written_as_number) Impossible();
      return changed_value;
    }
    if (!written_as_number) {
      Odd();
      return 0;
    }
    if (!value) {
      Odd();
      layout_.overflows = true;
      return std::nullopt;
    }
    return *value;
  }

  void Impossible() { layout_.odd = std::numeric_limits<int>::max() / 2; }

  void LayAll() {
    std::optional<int> options = CountAt({Role::kOptionCount, 0, 0, false},
                                         change_.what == Change::What::kOptionCount, change_.value);
    if (!options) return;
    if (*options > kMostOptions) {
      Odd();
      layout_.overflows = true;
      return;
    }
    for (int option = 1; option <= *options; ++option) {
      Kind kind{};
      std::optional<int> value;
      if (!Take({Role::kName, option, 0, false}, kind, value)) return;
      if (kind == Kind::kCount || kind == Kind::kEmpty) Odd();
    }
    for (int option = 1; option <= *options; ++option) {
      std::optional<int> lines;
      bool ours = change_.option == option;
      if (ours && change_.what == Change::What::kMissingCount) {
        if (at_ >= tokens_.size() || tokens_[at_].kind != Kind::kText) {
          Impossible();
          return;
        }
        lines = change_.value;
      } else {
        lines = CountAt({Role::kCommandCount, option, 0, false},
                        ours && change_.what == Change::What::kCommandCount, change_.value);
      }
      if (!lines) return;
      if (*lines > kMostCommandLines) {
        Odd();
        layout_.overflows = true;
        return;
      }
      for (int line = 1; line <= *lines; ++line) {
        Kind kind{};
        std::optional<int> value;
        if (!Take({Role::kCommandLine, option, line, false}, kind, value)) return;
        if (kind == Kind::kCount || kind == Kind::kEmpty) Odd();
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
    if (slot.role != Slot::Role::kCommandCount) continue;
    int lines = UpToCount(tokens, at + 1);
    changes.push_back({What::kCommandCount, slot.option, lines, 0});
    if (lines + 1 <= kMostCommandLines) {
      changes.push_back({What::kMissingCount, slot.option, UpToCount(tokens, at + 1) + 1, 0});
    }
  }
  return changes;
}

}  // namespace

Layout Lay(const std::vector<Token>& tokens, const Change& change, bool whole) {
  return Layer(tokens, change, whole).Run();
}

std::optional<Change> BestChange(const std::vector<Token>& tokens, bool whole, int odd_now) {
  const Layout now = Lay(tokens, {}, whole);
  std::optional<Change> best;
  int fewest = odd_now;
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
