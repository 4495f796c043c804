#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "check/diagnosis.h"
#include "check/reading.h"

/// What one reading of an options file shows, item by item and of the file as a whole, before
/// any cause is sought: what the check said of every file before it looked for mistakes.
namespace check {

/// Which finding a diagnostic is; the same in any reading that shows it of the same place.
enum class Seen {
  kFillerReadAsItem,
  kLineEndInQuotes,
  kLoneLineFeed,
  kCountIsEmpty,
  kCountTakenAs,
  kNothingCounted,
  kBlankEndsCount,
  kEmptyText,
  kLooksLikeACount,
  kClosingQuoteEnds,
  kQuoteOpensNothing,
  kCommaEnds,
  kCutAt255,
  kLongCommandLine,
  kQuestionWraps,
  kLetters,
  kCurlyQuotes,
  kLeftOver,
  kTextBehindByte26,
  kFailure,  // the one the run ends with, an error
};

struct Finding {
  Seen seen = Seen::kFailure;
  std::optional<std::size_t> item;
  Diagnostic diagnostic;
};

/// The findings of a reading in the order found, and the failure a run meets.
struct Seeing {
  std::vector<Finding> findings;
  std::optional<RunFailure> failure;
};

/// Everything `reading`, which ended as `end`, shows of the file named `shown_name`.
Seeing FindingsOf(const Reading& reading, const ReadingEnd& end, std::string_view shown_name);

}  // namespace check
