#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/repair_kinds.h"

/// Causes by repair: the edit that makes a file read most nearly as its author meant it names
/// the mistake, wherever its symptoms show. The search is given the reading to use, so that
/// every file it tries is read as a run reads it.
namespace check::repair {

/// A reading of a file's bytes.
using ReadBytes = std::function<Outcome(std::string_view bytes)>;

/// How far a reading goes as its author meant it. It does so while every count is read from
/// a line that holds a count, every name and command line from a line that holds text, no
/// item is cut by a comma or the 255 limit, and the text ends right after the last group.
struct Judgement {
  std::optional<std::uint64_t> first_fault;  // where the reading first goes wrong; none: clean
  std::size_t fault_item = 0;  // the item there; the number of items for the end of the text
  int faults = 0;
  std::vector<std::uint64_t> clean_at;  // where each item of the questionnaire read cleanly is
  bool runs_out = false;                // the questionnaire runs into the end of the text
  bool runs_out_first = false;          // and goes wrong there first
  bool clean() const { return !first_fault; }
};
Judgement Judge(const Outcome& reading);

/// One mistake: the edit that mends it, and the file and the reading it mends.
struct Repair {
  Candidate cause;
  std::vector<Candidate> alternatives;  // other edits that mend as much, of other kinds
  std::string before;                   // the file with the mistakes found before mended
  Outcome reading;                      // its reading
};

/// The mistakes found, in the order found, and the file with all of them mended.
struct Repairs {
  std::vector<Repair> found;
  std::string mended;
  Outcome mended_reading;
};

/// At most this many mistakes are sought in one file.
inline constexpr std::size_t kMostRepairs = 3;

/// The mistakes of `bytes`, whose reading is `reading`: each the best edit of the file with the
/// mistakes before it mended, until the file reads cleanly or no edit makes it read better.
Repairs FindRepairs(std::string_view bytes, Outcome reading, const ReadBytes& read);

}  // namespace check::repair
