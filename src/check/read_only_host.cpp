/*
 * Opens and reads go to the host and leave a trail on success: the handle, the next record number
 * and whether data ran out. ReadOn follows that trail to fetch further records, so it needs an
 * earlier successful open. Calls that would change the directory return a refusal as their result,
 * without the host attempting them.
 */
#include "check/read_only_host.h"

#include <algorithm>

namespace check {

textfile::HostResult<textfile::HostHandle> ReadOnlyHost::OpenExisting(std::string_view name) {
  textfile::HostResult<textfile::HostHandle> opened = host_.OpenExisting(name);
  if (opened.done()) handle_ = *opened;
  return opened;
}

// A check leaves the directory as it was.
textfile::HostResult<textfile::HostHandle> ReadOnlyHost::Create(std::string_view) {
  return Refusal();
}

textfile::HostResult<> ReadOnlyHost::Unlink(std::string_view) { return Refusal(); }

textfile::HostResult<> ReadOnlyHost::Rename(std::string_view, std::string_view) {
  return Refusal();
}

textfile::HostResult<> ReadOnlyHost::WriteRecord(textfile::HostHandle, std::uint32_t,
                                                 const textfile::Record&) {
  return Refusal();
}

textfile::HostFault ReadOnlyHost::Refusal() const {
  return {textfile::HostFault::Kind::kRefused, host_.ProtectedWords()};
}

textfile::HostResult<bool> ReadOnlyHost::ReadRecord(textfile::HostHandle handle,
                                                    std::uint32_t number,
                                                    textfile::Record& record) {
  textfile::HostResult<bool> has_data = host_.ReadRecord(handle, number, record);
  if (!has_data.done()) return has_data;
  // The maximum keeps the furthest position: reading record 0 again after record 3 leaves this at
  // 4.
  next_record_ = std::max(next_record_, number + 1);
  if (!*has_data) ran_out_ = true;
  return has_data;
}

std::optional<textfile::Record> ReadOnlyHost::ReadOn() {
  if (ran_out_) return std::nullopt;
  textfile::Record record{};
  textfile::HostResult<bool> has_data = ReadRecord(handle_, next_record_, record);
  // A failed read moves nothing on, so the next call tries the same record again.
  if (!has_data.done() || !*has_data) return std::nullopt;
  return record;
}

}  // namespace check
