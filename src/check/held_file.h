#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "textfile/host_file.h"

namespace check {

/// One file held in memory as the only file of a host that only reads: the options file that
/// `--check -` takes from standard input, which cannot be opened by a name. Any other name is
/// missing; the held file is protected, and whatever would change it is refused.
class HeldFile : public textfile::HostFile {
 public:
  HeldFile(std::string name, std::string bytes)
      : name_(std::move(name)), bytes_(std::move(bytes)) {}

  std::string ProtectedWords() const override;
  textfile::HostResult<textfile::Entry> Look(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> OpenExisting(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> Create(std::string_view name) override;
  textfile::HostResult<> Unlink(std::string_view name) override;
  /// One name is one file: no two names are the same file.
  textfile::HostResult<bool> SameFile(std::string_view, std::string_view) override { return false; }
  textfile::HostResult<> Rename(std::string_view from, std::string_view to) override;
  textfile::HostResult<> SyncDirectory(std::string_view) override { return {}; }
  textfile::HostResult<bool> ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                        textfile::Record& record) override;
  textfile::HostResult<> WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                     const textfile::Record& record) override;
  textfile::HostResult<> Sync(textfile::HostHandle) override { return {}; }
  textfile::HostResult<> Close(textfile::HostHandle) override { return {}; }
  void Drop(textfile::HostHandle) noexcept override {}

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace check
