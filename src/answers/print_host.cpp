// The run writes its new batch file as it always does: created under the unfinished name,
// written record by record, synced, closed, and renamed to the batch file's name. Here all of
// that happens in memory, and the rename is the moment the bytes are whole.
#include "answers/print_host.h"

#include <algorithm>
#include <utility>

#include "textfile/slots.h"

namespace answers {
namespace {

using Kind = textfile::HostFault::Kind;

// The one file this host opens itself; no host gives a handle below 0.
constexpr textfile::HostHandle kOwnFile{-2};

constexpr const char kLeftAlone[] = "the batch file is left alone by --print";

}  // namespace

PrintHost::PrintHost(textfile::HostFile& host, std::string_view batch_file)
    : host_(host), batch_file_(batch_file), unfinished_(textfile::UnfinishedName(batch_file)) {}

textfile::HostResult<textfile::Entry> PrintHost::Look(std::string_view name) {
  if (!Own(name)) return host_.Look(name);
  return files_.contains(name) ? textfile::Entry::kWritable : textfile::Entry::kMissing;
}

textfile::HostResult<textfile::HostHandle> PrintHost::OpenExisting(std::string_view name) {
  if (!Own(name)) return host_.OpenExisting(name);
  return textfile::HostFault{Kind::kMissing, kLeftAlone};
}

textfile::HostResult<textfile::HostHandle> PrintHost::Create(std::string_view name) {
  if (!Own(name) || !written_to_.empty()) return Refusal();
  if (files_.contains(name)) return textfile::HostFault{Kind::kNameTaken, kLeftAlone};
  written_to_ = name;
  files_[written_to_];
  return kOwnFile;
}

textfile::HostResult<> PrintHost::Unlink(std::string_view name) {
  if (!Own(name)) return Refusal();
  if (auto file = files_.find(name); file != files_.end()) files_.erase(file);
  return {};
}

textfile::HostResult<bool> PrintHost::SameFile(std::string_view name, std::string_view other) {
  if (Own(name) || Own(other)) return name == other && files_.contains(name);
  return host_.SameFile(name, other);
}

textfile::HostResult<> PrintHost::Rename(std::string_view from, std::string_view to) {
  auto file = files_.find(from);
  if (!Own(to) || file == files_.end()) return Refusal();
  std::string bytes = std::move(file->second);
  files_.erase(file);
  if (to == batch_file_) whole_ = bytes;
  files_[std::string(to)] = std::move(bytes);
  return {};
}

textfile::HostResult<bool> PrintHost::ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                                 textfile::Record& record) {
  if (handle != kOwnFile) return host_.ReadRecord(handle, number, record);
  record.fill(0);
  return false;  // the run reads back nothing it writes
}

textfile::HostResult<> PrintHost::WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                              const textfile::Record& record) {
  if (handle != kOwnFile) return Refusal();
  std::string& bytes = files_[written_to_];
  std::size_t at = static_cast<std::size_t>(number) * textfile::kRecordSize;
  if (bytes.size() < at + record.size()) bytes.resize(at + record.size());
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return {};
}

textfile::HostResult<> PrintHost::Sync(textfile::HostHandle handle) {
  if (handle != kOwnFile) return host_.Sync(handle);
  return {};
}

textfile::HostResult<> PrintHost::Close(textfile::HostHandle handle) {
  if (handle != kOwnFile) return host_.Close(handle);
  written_to_.clear();
  return {};
}

void PrintHost::Drop(textfile::HostHandle handle) noexcept {
  if (handle != kOwnFile) {
    host_.Drop(handle);
    return;
  }
  written_to_.clear();
}

textfile::HostFault PrintHost::Refusal() const { return {Kind::kRefused, host_.ProtectedWords()}; }

}  // namespace answers
