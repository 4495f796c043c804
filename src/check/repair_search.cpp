// A file that does not read cleanly is read again after each edit worth trying. An edit that
// mends the first fault, leaves fewer and turns nothing that read cleanly wrong is a repair;
// the one after which the file reads cleanly furthest (then with the fewest faults) names the
// mistake. Ties go to the kind
// of mistake listed first, then to the edit nearest the first fault. The file with that
// mistake mended is searched again for the next one.
#include "check/repair_search.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "check/item_shape.h"
#include "dialogue/steps.h"
#include "errortrap/error_code.h"

namespace check::repair {
namespace {

using textfile::Completion;

constexpr std::size_t kMostAlternatives = 2;
constexpr std::size_t kMostLookedAhead = 4;

// Whether an item does not read as its author meant it, in the role it was read in.
bool Faulty(const std::vector<Item>& items, std::size_t at) {
  const Item& item = items[at];
  Shape shape = ShapeOf(item);
  if (item.role == Role::kUnread) return !item.only_filler && shape != Shape::kEmpty;
  if (item.only_filler || (item.lone_line_feed && !item.collected.quoted) ||
      (item.collected.quoted && item.line_end_in_quotes) || item.how == Completion::kLimit ||
      item.how == Completion::kSeparator) {
    return true;
  }
  bool more_on_its_line = item.gives_back && at + 1 < items.size() && !items[at + 1].only_filler;
  if (IsCount(item.role)) {
    if ((shape != Shape::kCount && shape != Shape::kNumber) || more_on_its_line) return true;
    std::optional<int> count = CountValue(item.collected.text);
    int most = item.role == Role::kOptionCount ? dialogue::kMaxOptions : dialogue::kMaxCommandLines;
    return !count || *count > most;
  }
  bool alone = at == 0 || items[at - 1].start.place.line != item.start.place.line;
  return shape == Shape::kEmpty || (shape == Shape::kCount && alone) ||
         (item.how == Completion::kClosingQuote && more_on_its_line) ||
         (item.role == Role::kName && !item.collected.quoted &&
          IsCommentLine(item.collected.text)) ||
         HoldsCurlyQuote(item.collected.text);
}

/// How far an edited file reads cleanly, in the offsets of the file before the edit.
struct Score {
  std::uint64_t reach = 0;
  int faults = 0;
  bool operator==(const Score&) const = default;
};

Score ScoreOf(const Judgement& judged, const Edit& edit) {
  if (judged.clean()) return {std::numeric_limits<std::uint64_t>::max(), 0};
  return {edit.Before(*judged.first_fault), judged.faults};
}

bool Better(const Score& a, const Score& b) {
  return a.reach > b.reach || (a.reach == b.reach && a.faults < b.faults);
}

struct Tried {
  Candidate candidate;
  Score score;
  std::string edited;
  Outcome reading;
  Judgement judged;
  Score ahead;  // with the best repair after it, where another mistake limits its own score
};

Tried Try(Candidate candidate, std::string_view bytes, const ReadBytes& read) {
  std::string edited = candidate.edit.Apply(bytes);
  Outcome reading = read(edited);
  Judgement judged = Judge(reading);
  Score score = ScoreOf(judged, candidate.edit);
  return {std::move(candidate), score, std::move(edited), std::move(reading),
          std::move(judged),    score};
}

// Whether an edit mends the reading: the first fault moves on, there are fewer faults, and the
// reading does not then first go wrong where it went as meant before, at an item it read
// cleanly or at an end of the text it did not run into: that edit only moves the mistake.
bool Mends(const Tried& tried, const Judgement& before) {
  const Judgement& after = tried.judged;
  if (tried.score.reach <= *before.first_fault) return false;
  if (after.clean()) return true;
  if (after.faults >= before.faults) return false;
  if (after.runs_out_first) return before.runs_out;
  return !std::binary_search(before.clean_at.begin(), before.clean_at.end(),
                             tried.candidate.edit.Before(*after.first_fault));
}

// How far the file reads cleanly with `tried` and the best repair after it: where a second
// mistake stops the reading, the edit that mends the first one right leaves that second one to
// be mended, and one that only hides it does not.
Score WithOneMore(const Tried& tried, const ReadBytes& read) {
  Score best = tried.score;
  for (Candidate& candidate : Candidates(tried.edited, tried.reading, tried.judged.fault_item)) {
    Tried next = Try(std::move(candidate), tried.edited, read);
    if (!Mends(next, tried.judged)) continue;
    Score score = next.score;
    if (!next.judged.clean()) score.reach = tried.candidate.edit.Before(score.reach);
    if (Better(score, best)) best = score;
  }
  return best;
}

}  // namespace

Judgement Judge(const Outcome& reading) {
  Judgement judged;
  auto fault = [&judged](std::uint64_t at, std::size_t item) {
    ++judged.faults;
    if (!judged.first_fault) {
      judged.first_fault = at;
      judged.fault_item = item;
    }
  };
  for (std::size_t at = 0; at < reading.items.size(); ++at) {
    const Item& item = reading.items[at];
    if (Faulty(reading.items, at)) {
      if (item.only_filler && item.role != Role::kUnread) {
        judged.runs_out = true;
        if (!judged.first_fault) judged.runs_out_first = true;
      }
      fault(item.start.offset, at);
    } else if (item.role != Role::kUnread) {
      judged.clean_at.push_back(item.start.offset);
    }
  }
  if (reading.failure == errortrap::kInputPastEnd) {
    std::uint64_t end = reading.text_end        ? reading.text_end->offset
                        : reading.items.empty() ? 0
                                                : reading.items.back().end;
    judged.runs_out = true;
    if (!judged.first_fault) judged.runs_out_first = true;
    fault(end, reading.items.size());
  }
  return judged;
}

Repairs FindRepairs(std::string_view bytes, Outcome reading, const ReadBytes& read) {
  Repairs repairs;
  std::string current(bytes);
  while (repairs.found.size() < kMostRepairs) {
    std::vector<Candidate> whole = WholeFileRepairs(current, reading);
    std::vector<Tried> tried;
    if (!whole.empty()) {
      // A form the reader cannot take is the cause, however the file then reads.
      tried.push_back(Try(std::move(whole.front()), current, read));
    } else {
      Judgement judged = Judge(reading);
      if (judged.clean()) break;
      std::uint64_t fault = *judged.first_fault;
      for (Candidate& candidate : Candidates(current, reading, judged.fault_item)) {
        Tried one = Try(std::move(candidate), current, read);
        if (Mends(one, judged)) tried.push_back(std::move(one));
      }
      if (tried.empty()) break;
      auto distance = [fault](const Candidate& c) {
        return c.at > fault ? c.at - fault : fault - c.at;
      };
      std::stable_sort(tried.begin(), tried.end(), [&distance](const Tried& a, const Tried& b) {
        if (!(a.score == b.score)) return Better(a.score, b.score);
        if (a.candidate.kind != b.candidate.kind) return a.candidate.kind < b.candidate.kind;
        return distance(a.candidate) < distance(b.candidate);
      });
      // Edits that read as far, but not to the end, are told apart by what a repair after
      // them reaches.
      if (!tried.front().judged.clean()) {
        for (std::size_t at = 0; at < tried.size() && at < kMostLookedAhead &&
                                 tried[at].score.reach == tried.front().score.reach;
             ++at) {
          tried[at].ahead = WithOneMore(tried[at], read);
        }
        std::stable_sort(tried.begin(), tried.end(),
                         [](const Tried& a, const Tried& b) { return Better(a.ahead, b.ahead); });
      }
    }
    Tried& best = tried.front();
    Repair repair{best.candidate, {}, std::move(current), std::move(reading)};
    for (std::size_t at = 1; at < tried.size(); ++at) {
      if (repair.alternatives.size() == kMostAlternatives || !(tried[at].score == best.score)) {
        break;
      }
      bool new_kind = tried[at].candidate.kind != best.candidate.kind;
      for (const Candidate& other : repair.alternatives) {
        new_kind = new_kind && other.kind != tried[at].candidate.kind;
      }
      if (new_kind) repair.alternatives.push_back(tried[at].candidate);
    }
    repairs.found.push_back(std::move(repair));
    current = std::move(best.edited);
    reading = std::move(best.reading);
  }
  repairs.mended = std::move(current);
  repairs.mended_reading = std::move(reading);
  return repairs;
}

}  // namespace check::repair
