#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "textfile/host_file.h"

namespace answers {

/// The host of a run that shows its new batch file instead of writing it (`--print`): the
/// directory is read through the host underneath and never changed. The batch file and its
/// unfinished new version are this host's own, in memory: there is no batch file, whatever the
/// directory holds, and the new one is written here; once it takes the batch file's name, its
/// bytes are whole. Whatever else would change the directory is refused.
class PrintHost : public textfile::HostFile {
 public:
  PrintHost(textfile::HostFile& host, std::string_view batch_file);

  /// The new batch file's bytes once it has taken its name, as they would be on the disk.
  const std::optional<std::string>& Whole() const { return whole_; }

  std::string ProtectedWords() const override { return host_.ProtectedWords(); }
  textfile::HostResult<textfile::Entry> Look(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> OpenExisting(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> Create(std::string_view name) override;
  textfile::HostResult<> Unlink(std::string_view name) override;
  textfile::HostResult<bool> SameFile(std::string_view name, std::string_view other) override;
  textfile::HostResult<> Rename(std::string_view from, std::string_view to) override;
  textfile::HostResult<> SyncDirectory(std::string_view) override { return {}; }
  textfile::HostResult<bool> ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                        textfile::Record& record) override;
  textfile::HostResult<> WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                     const textfile::Record& record) override;
  textfile::HostResult<> Sync(textfile::HostHandle handle) override;
  textfile::HostResult<> Close(textfile::HostHandle handle) override;
  void Drop(textfile::HostHandle handle) noexcept override;

 private:
  bool Own(std::string_view name) const { return name == batch_file_ || name == unfinished_; }
  // The refusal of a call that would change the directory, as a protected file is refused.
  textfile::HostFault Refusal() const;

  textfile::HostFile& host_;
  std::string batch_file_;
  std::string unfinished_;
  std::map<std::string, std::string, std::less<>> files_;  // this host's own, by name
  std::string written_to_;  // the name of the file open for writing; empty while none is
  std::optional<std::string> whole_;
};

}  // namespace answers
