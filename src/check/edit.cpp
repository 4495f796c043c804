/*
 * Replaces pieces of a file's bytes and translates offsets between the file before and after. The
 * constructor works out once where each splice's text begins in the edited file; `Before` and
 * `After` bisect those starts and the splices' own, so callers must pass splices in file order
 * without overlap. An empty edit leaves bytes and offsets as they are.
 */
#include "check/edit.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace check {

Edit::Edit(std::vector<Splice> splices) : splices_(std::move(splices)) {
  // `shift` is the net growth from the splices so far, negative after more erasing than inserting.
  // Splices {2, 1, "ab"} and {5, 0, "x"} begin at 2 and 5 + 1 = 6.
  std::int64_t shift = 0;
  for (const Splice& splice : splices_) {
    edited_at_.push_back(splice.at + static_cast<std::uint64_t>(shift));
    shift +=
        static_cast<std::int64_t>(splice.insert.size()) - static_cast<std::int64_t>(splice.erase);
  }
}

Edit::Edit(std::uint64_t at, std::uint64_t erase, std::string insert)
    : Edit(std::vector<Splice>{{at, erase, std::move(insert)}}) {}

std::string Edit::Apply(std::string_view bytes) const {
  std::string edited;
  edited.reserve(bytes.size() + 16);
  std::uint64_t from = 0;
  for (const Splice& splice : splices_) {
    // Clamped to the size, since `substr` throws on a start beyond the end.
    std::uint64_t at = std::min<std::uint64_t>(splice.at, bytes.size());
    edited.append(bytes.substr(from, at - from));
    edited += splice.insert;
    from = std::min<std::uint64_t>(at + splice.erase, bytes.size());
  }
  edited.append(bytes.substr(from));
  return edited;
}

std::uint64_t Edit::Before(std::uint64_t edited) const {
  // The splices whose text begins at or before `edited`.
  auto after = static_cast<std::size_t>(
      std::upper_bound(edited_at_.begin(), edited_at_.end(), edited) - edited_at_.begin());
  if (after == 0) return edited;
  const Splice& splice = splices_[after - 1];
  std::uint64_t into = edited - edited_at_[after - 1];
  // With {2, 1, "ab"}, edited offset 3 lies in the insert and gives 2; offset 4 lies behind it and
  // gives 2 + 1 + 0 = 3.
  if (into < splice.insert.size()) return splice.at;
  return splice.at + splice.erase + (into - splice.insert.size());
}

std::uint64_t Edit::After(std::uint64_t offset) const {
  auto after = static_cast<std::size_t>(
      std::upper_bound(splices_.begin(), splices_.end(), offset,
                       [](std::uint64_t at, const Splice& splice) { return at < splice.at; }) -
      splices_.begin());
  if (after == 0) return offset;
  const Splice& splice = splices_[after - 1];
  std::uint64_t into = offset - splice.at;
  if (into < splice.erase) return edited_at_[after - 1];
  return edited_at_[after - 1] + splice.insert.size() + (into - splice.erase);
}

bool Edit::operator==(const Edit& other) const {
  if (splices_.size() != other.splices_.size()) return false;
  for (std::size_t at = 0; at < splices_.size(); ++at) {
    const Splice& a = splices_[at];
    const Splice& b = other.splices_[at];
    if (a.at != b.at || a.erase != b.erase || a.insert != b.insert) return false;
  }
  return true;
}

}  // namespace check
