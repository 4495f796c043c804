/*
 * Passes opening and reading to the wrapped host, refuses creating, renaming and writing as
 * write-protected, and notes how far reads went so that ReadOn can continue there.
 */
#include "check/read_only_host.h"

#include <algorithm>

namespace check {

textfile::HostHandle ReadOnlyHost::OpenExisting(std::string_view name) {
  handle_ = host_.OpenExisting(name);
  return handle_;
}

// A check leaves the directory as it was.
textfile::HostHandle ReadOnlyHost::Create(std::string_view name) {
  Refuse(textfile::HostCall::kCreate, name);
}

// Ignored rather than refused: nothing is raised and the file stays.
void ReadOnlyHost::Unlink(std::string_view) {}

void ReadOnlyHost::Rename(std::string_view from, std::string_view to) {
  Refuse(textfile::HostCall::kRename, from, to);
}

void ReadOnlyHost::WriteRecord(textfile::HostHandle, std::uint32_t, const textfile::Record&) {
  Refuse(textfile::HostCall::kWrite, {});
}

void ReadOnlyHost::Refuse(textfile::HostCall call, std::string_view name,
                          std::string_view to) const {
  textfile::RaiseRefusal(errortrap::kDiskWriteProtect, call,
                         host_.ReasonFor(textfile::Refusal::kProtected), name, to);
}

bool ReadOnlyHost::ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                              textfile::Record& record) {
  bool has_data = host_.ReadRecord(handle, number, record);
  // Rereading an earlier record must not move this back: after record 5, reading 2 leaves it at 6.
  next_record_ = std::max(next_record_, number + 1);
  if (!has_data) ran_out_ = true;
  return has_data;
}

// Goes through ReadRecord, so repeated calls advance; after any read without data the host is not
// asked again.
std::optional<textfile::Record> ReadOnlyHost::ReadOn() {
  if (ran_out_) return std::nullopt;
  textfile::Record record{};
  if (!ReadRecord(handle_, next_record_, record)) return std::nullopt;
  return record;
}

}  // namespace check
