/*
 * Serves fixed-size records straight from a string in memory, with no open state or position;
 * calls that would change a file, or ask the reason for a refusal, raise an internal error.
 */
#include "check/held_file.h"

#include <algorithm>
#include <cstddef>

#include "errortrap/trap.h"

namespace check {
namespace {

// A call that only a run would make, never the check.
[[noreturn]] void NotForTheCheck() { errortrap::RaiseError(errortrap::kInternalError); }

}  // namespace

std::string HeldFile::ReasonFor(textfile::Refusal) const { NotForTheCheck(); }

textfile::Entry HeldFile::Look(std::string_view name) {
  return name == name_ ? textfile::Entry::kProtected : textfile::Entry::kMissing;
}

textfile::HostHandle HeldFile::OpenExisting(std::string_view name) {
  if (name != name_) errortrap::RaiseError(errortrap::kFileNotFound);
  // Any value would do: ReadRecord ignores the handle, as there is one file.
  return textfile::HostHandle{0};
}

textfile::HostHandle HeldFile::Create(std::string_view) { NotForTheCheck(); }
void HeldFile::Unlink(std::string_view) { NotForTheCheck(); }
void HeldFile::Rename(std::string_view, std::string_view) { NotForTheCheck(); }
void HeldFile::WriteRecord(textfile::HostHandle, std::uint32_t, const textfile::Record&) {
  NotForTheCheck();
}

bool HeldFile::ReadRecord(textfile::HostHandle, std::uint32_t number, textfile::Record& record) {
  // Cleared before the end is tested, so a short last record ends in zeros and a failed read
  // leaves no old bytes.
  record.fill(0);
  std::size_t offset = std::size_t{number} * textfile::kRecordSize;
  // Numbers start at 0: with one and a half records held, number 1 gives the half and number 2
  // fails.
  if (offset >= bytes_.size()) return false;
  std::size_t length = std::min(textfile::kRecordSize, bytes_.size() - offset);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), length, record.begin());
  return true;
}

}  // namespace check
