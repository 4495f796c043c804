// A file that does not read as its author meant it gets its mistakes named by repair: the
// edit that makes it read cleanest is the cause, at its own place, whatever symptoms it leaves
// elsewhere, and the file with it mended is searched for the next one. The findings of the file
// as it stands that are gone once a mistake is mended followed from that mistake, and fold into
// it; those still there stand on their own, in the order of the file. Which error and warnings
// there are is the file's as it stands: a repair only chooses the words and the places.
#include "check/diagnosis.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include "check/findings.h"
#include "check/messages.h"
#include "check/repair_search.h"
#include "dialogue/step_names.h"

namespace check {
namespace {

using repair::Kind;

repair::Outcome OutcomeOf(const Reading& reading, const ReadingEnd& end) {
  repair::Outcome outcome{reading.items(), reading.text_end(), end.failure};
  return outcome;
}

// Whether the search can read edited copies of what was read: the whole text, as it was.
bool Searchable(const Reading& reading, const ReadingEnd& end) {
  if (!reading.in_step() || reading.kept().size() > kMostSearched) return false;
  if (!end.failure) return true;
  return end.step != dialogue::kOpenOptions.line() &&
         (*end.failure == errortrap::kInputPastEnd || *end.failure == errortrap::kOverflow ||
          *end.failure == errortrap::kSubscriptOutOfRange);
}

// A finding that says what the cause of this kind says itself.
bool Restates(Kind kind, Seen seen) {
  switch (kind) {
    case Kind::kTooLong:
      return seen == Seen::kCutAt255;
    case Kind::kLineFeedsAlone:
      return seen == Seen::kLoneLineFeed;
    case Kind::kUnquotedComma:
    case Kind::kCurlyQuotes:
    case Kind::kBeforeQuote:
      return seen == Seen::kQuoteOpensNothing || seen == Seen::kCommaEnds ||
             (kind == Kind::kCurlyQuotes && seen == Seen::kCurlyQuotes);
    case Kind::kClosingQuote:
      return seen == Seen::kClosingQuoteEnds;
    default:
      return false;
  }
}

std::uint64_t AtOf(const Diagnostic& d) { return d.at ? d.at->offset : 0; }

class Diagnoser {
 public:
  Diagnoser(const Reading& reading, const ReadingEnd& end, std::string_view name,
            const Reread& reread)
      : reading_(reading), end_(end), name_(name), reread_(reread) {}

  Findings Run();

 private:
  // Where a byte of the file as stage `stage` has it (0: as checked) stands in the file.
  std::uint64_t Original(std::size_t stage, std::uint64_t offset) const {
    for (std::size_t back = stage; back-- > 0;) {
      offset = repairs_.found[back].cause.edit.Before(offset);
    }
    return offset;
  }
  Spot SpotAt(std::uint64_t offset) const;
  Diagnostic CauseOf(std::size_t stage, const std::vector<std::size_t>& follows,
                     bool failure_follows);

  const Reading& reading_;
  const ReadingEnd& end_;
  std::string name_;
  const Reread& reread_;
  std::optional<LineStarts> lines_;  // of the file as checked, once it is searched
  Seeing seen_;
  repair::Repairs repairs_;
};

Spot Diagnoser::SpotAt(std::uint64_t offset) const {
  offset = std::min<std::uint64_t>(offset, reading_.kept().size());
  return {offset, lines_->At(offset)};
}

Findings Diagnoser::Run() {
  seen_ = FindingsOf(reading_, end_, name_);
  std::vector<Finding>& findings = seen_.findings;
  std::vector<std::optional<std::size_t>> folded_into(findings.size());
  if (reread_ && Searchable(reading_, end_)) {
    repairs_ = repair::FindRepairs(reading_.kept(), OutcomeOf(reading_, end_),
                                   [this](std::string_view bytes) {
                                     Analysis analysis = reread_(bytes);
                                     return OutcomeOf(*analysis.reading, analysis.end);
                                   });
    lines_.emplace(reading_.kept());
  }
  // What each mistake mends: what the file shows before it and not after.
  std::size_t stages = repairs_.found.size();
  for (std::size_t stage = 1; stage <= stages; ++stage) {
    const std::string& bytes = stage < stages ? repairs_.found[stage].before : repairs_.mended;
    Analysis analysis = reread_(bytes);
    Seeing mended = FindingsOf(*analysis.reading, analysis.end, name_);
    std::set<std::pair<Seen, std::uint64_t>> still;
    for (const Finding& finding : mended.findings) {
      still.insert({finding.seen, Original(stage, AtOf(finding.diagnostic))});
    }
    for (std::size_t at = 0; at < findings.size(); ++at) {
      const Finding& finding = findings[at];
      if (folded_into[at]) continue;
      bool gone = finding.seen == Seen::kFailure
                      ? !mended.failure
                      : still.count({finding.seen, AtOf(finding.diagnostic)}) == 0;
      if (gone) folded_into[at] = stage - 1;
    }
  }

  Findings out;
  for (std::size_t stage = 0; stage < stages; ++stage) {
    std::vector<std::size_t> follows;
    bool failure_follows = false;
    for (std::size_t at = 0; at < findings.size(); ++at) {
      if (folded_into[at] != stage) continue;
      if (findings[at].seen == Seen::kFailure) {
        failure_follows = true;
      } else if (!Restates(repairs_.found[stage].cause.kind, findings[at].seen)) {
        follows.push_back(at);
      }
    }
    out.diagnostics.push_back(CauseOf(stage, follows, failure_follows));
  }
  std::vector<Diagnostic> rest;
  for (std::size_t at = 0; at < findings.size(); ++at) {
    if (!folded_into[at]) rest.push_back(std::move(findings[at].diagnostic));
  }
  std::stable_sort(rest.begin(), rest.end(), [](const Diagnostic& a, const Diagnostic& b) {
    std::uint64_t a_at = a.at ? a.at->offset + 1 : 0;
    std::uint64_t b_at = b.at ? b.at->offset + 1 : 0;
    return a_at < b_at;
  });
  std::move(rest.begin(), rest.end(), std::back_inserter(out.diagnostics));
  for (const Diagnostic& d : out.diagnostics) {
    if (d.severity == Severity::kError) ++out.errors;
    if (d.severity == Severity::kWarning) ++out.warnings;
  }
  out.failure = seen_.failure;
  return out;
}

// The diagnostic of the mistake found at `stage`: an error when the run's failure follows from
// it, with a note where the run ends; the edits that mend as much; what else follows from it.
Diagnostic Diagnoser::CauseOf(std::size_t stage, const std::vector<std::size_t>& follows,
                              bool failure_follows) {
  const repair::Repair& found = repairs_.found[stage];
  PlaceOf place = [this, stage](std::uint64_t offset) {
    return SpotAt(Original(stage, offset)).place;
  };
  CauseWords words = WordsOf(found.cause, found.before, found.reading, place, name_);
  Diagnostic d;
  d.at = SpotAt(Original(stage, words.at));
  d.span_end = std::max(Original(stage, words.span_end - 1) + 1, d.at->offset + 1);
  d.fix_it = words.fix_it;
  d.message = words.what + ": " + words.fix;
  if (failure_follows && seen_.failure) {
    const Finding* failed = nullptr;
    for (const Finding& finding : seen_.findings) {
      if (finding.seen == Seen::kFailure) failed = &finding;
    }
    d.severity = Severity::kError;
    d.message = words.what + ": " + words::Consequence(seen_.failure->code, seen_.failure->step) +
                "; " + words.fix;
    std::string where = std::exchange(seen_.failure->what, words.what);
    seen_.failure->place = PlaceName(name_, d.at);
    d.notes.push_back({failed->diagnostic.at, failed->diagnostic.span_end,
                       words::RunEndsHere(where), std::nullopt});
    d.notes.insert(d.notes.end(), failed->diagnostic.notes.begin(), failed->diagnostic.notes.end());
  }
  for (const repair::Candidate& other : found.alternatives) {
    CauseWords also = OtherWordsOf(other, found.before, found.reading, place);
    Spot at = SpotAt(Original(stage, also.at));
    d.notes.push_back({at, std::max(Original(stage, also.span_end - 1) + 1, at.offset + 1),
                       also.what, also.fix_it});
  }
  if (!follows.empty()) {
    std::vector<std::size_t> ordered = follows;
    std::stable_sort(ordered.begin(), ordered.end(), [this](std::size_t a, std::size_t b) {
      return AtOf(seen_.findings[a].diagnostic) < AtOf(seen_.findings[b].diagnostic);
    });
    const Diagnostic& first = seen_.findings[ordered.front()].diagnostic;
    d.notes.push_back({first.at, first.span_end,
                       words::FollowFromThis(ordered.size(), first.message), std::nullopt});
  }
  return d;
}

}  // namespace

Findings Diagnose(const Reading& reading, const ReadingEnd& end, std::string_view shown_name,
                  const Reread& reread) {
  return Diagnoser(reading, end, shown_name, reread).Run();
}

}  // namespace check
