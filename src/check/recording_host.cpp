/*
 * Forwards reads to a wrapped host while keeping a gapless copy of the bytes from record 0 on, and
 * answers creating, renaming and writing with a raised refusal. OpenExisting remembers the handle
 * that ReadOn reads with; ReadRecord extends the copy and notes when the data runs out, and
 * TextEnd relies on both.
 */
#include "check/recording_host.h"

namespace check {

textfile::HostHandle RecordingHost::OpenExisting(std::string_view name) {
  handle_ = host_.OpenExisting(name);
  return handle_;
}

// Only reading goes through: a check leaves the directory as it was.
textfile::HostHandle RecordingHost::Create(std::string_view name) {
  Refuse(textfile::HostCall::kCreate, name);
}

void RecordingHost::Unlink(std::string_view) {}

bool RecordingHost::SameFile(std::string_view name, std::string_view other) {
  return host_.SameFile(name, other);
}

void RecordingHost::Rename(std::string_view from, std::string_view to) {
  Refuse(textfile::HostCall::kRename, from, to);
}

void RecordingHost::SyncDirectory(std::string_view) {}

void RecordingHost::WriteRecord(textfile::HostHandle, std::uint32_t, const textfile::Record&) {
  Refuse(textfile::HostCall::kWrite, {});
}

void RecordingHost::Refuse(textfile::HostCall call, std::string_view name,
                           std::string_view to) const {
  textfile::RaiseRefusal(errortrap::kDiskWriteProtect, call,
                         host_.ReasonFor(textfile::Refusal::kProtected), name, to);
}

bool RecordingHost::ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                               textfile::Record& record) {
  bool has_data = host_.ReadRecord(handle, number, record);
  // Only the record that directly continues the copy is kept: with three records held, number 3 is
  // appended, while a reread of number 1 still reaches the caller but is not stored twice.
  std::size_t offset = std::size_t{number} * textfile::kRecordSize;
  if (!has_data) {
    ran_out_ = true;
  } else if (offset == bytes_.size() && offset < kMostKept) {
    bytes_.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return has_data;
}

bool RecordingHost::ReadOn() {
  if (ran_out_ || bytes_.size() >= kMostKept) return false;
  textfile::Record record{};
  auto number = static_cast<std::uint32_t>(bytes_.size() / textfile::kRecordSize);
  return ReadRecord(handle_, number, record);
}

std::uint64_t RecordingHost::TextEnd() const {
  std::size_t end = bytes_.find('\x1a');
  if (end != std::string::npos) return end;
  // Trailing zeros count until the data has run out, since text may still follow them: "ab" and
  // two zeros give 4 before that, 2 after.
  if (!ran_out_) return bytes_.size();
  std::size_t last = bytes_.find_last_not_of('\0');
  return last == std::string::npos ? 0 : last + 1;
}

}  // namespace check
