#pragma once

#include "textfile/host_file.h"

namespace textfile {

/// The host's file services on POSIX calls, in the current directory, names exactly as given.
/// A handle is the file descriptor.
class PosixHostFile : public HostFile {
 public:
  Entry Look(std::string_view name) override;
  HostHandle OpenExisting(std::string_view name) override;
  HostHandle Create(std::string_view name) override;
  void Unlink(std::string_view name) override;
  void Rename(std::string_view from, std::string_view to) override;
  bool ReadRecord(HostHandle handle, std::uint32_t number, Record& record) override;
  void WriteRecord(HostHandle handle, std::uint32_t number, const Record& record) override;
  void Sync(HostHandle handle) override;
  void Close(HostHandle handle) override;
  void Drop(HostHandle handle) noexcept override;
};

}  // namespace textfile
