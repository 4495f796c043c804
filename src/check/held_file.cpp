/*
 * Serves one block of bytes in memory through the host file interface, cut into numbered records,
 * so that code written to read a host file can read it. Opening checks the name; reads then go by
 * record number alone, with no position kept between them.
 */
#include "check/held_file.h"

#include <algorithm>
#include <cstddef>

namespace check {
namespace {

using Kind = textfile::HostFault::Kind;

constexpr const char kOnlyRead[] = "the file is only read";

}  // namespace

std::string HeldFile::ProtectedWords() const { return kOnlyRead; }

textfile::HostResult<textfile::Entry> HeldFile::Look(std::string_view name) {
  return name == name_ ? textfile::Entry::kProtected : textfile::Entry::kMissing;
}

textfile::HostResult<textfile::HostHandle> HeldFile::OpenExisting(std::string_view name) {
  if (name != name_) return textfile::HostFault{Kind::kMissing, "no such file is held"};
  // With one file held, 0 does for every handle, and ReadRecord ignores it.
  return textfile::HostHandle{0};
}

textfile::HostResult<textfile::HostHandle> HeldFile::Create(std::string_view) {
  return textfile::HostFault{Kind::kRefused, kOnlyRead};
}

textfile::HostResult<> HeldFile::Unlink(std::string_view) {
  return textfile::HostFault{Kind::kRefused, kOnlyRead};
}

textfile::HostResult<> HeldFile::Rename(std::string_view, std::string_view) {
  return textfile::HostFault{Kind::kRefused, kOnlyRead};
}

textfile::HostResult<> HeldFile::WriteRecord(textfile::HostHandle, std::uint32_t,
                                             const textfile::Record&) {
  return textfile::HostFault{Kind::kRefused, kOnlyRead};
}

textfile::HostResult<bool> HeldFile::ReadRecord(textfile::HostHandle, std::uint32_t number,
                                                textfile::Record& record) {
  // Zeroed before the end is tested, so a short last record ends in zero bytes: of 200 bytes held,
  // record 1 gets 72 and 56 zeros.
  record.fill(0);
  std::size_t offset = std::size_t{number} * textfile::kRecordSize;
  if (offset >= bytes_.size()) return false;
  std::size_t length = std::min(textfile::kRecordSize, bytes_.size() - offset);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), length, record.begin());
  return true;
}

}  // namespace check
