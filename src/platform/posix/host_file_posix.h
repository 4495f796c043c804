#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/read_ahead.h"
#include "textfile/host_file.h"

namespace platform {

/// The host's file services on POSIX calls, in the current directory, names exactly as given;
/// only regular files are read or replaced.
/// A handle is the file descriptor. Records are read from a read-ahead of 64 KiB per file.
class PosixHostFile : public textfile::HostFile {
 public:
  std::string ReasonFor(textfile::Refusal refusal) const override;
  textfile::Entry Look(std::string_view name) override;
  textfile::HostHandle OpenExisting(std::string_view name) override;
  textfile::HostHandle Create(std::string_view name) override;
  void Unlink(std::string_view name) override;
  bool SameFile(std::string_view name, std::string_view other) override;
  void Rename(std::string_view from, std::string_view to) override;
  void SyncDirectory(std::string_view name) override;
  bool ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                  textfile::Record& record) override;
  void WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                   const textfile::Record& record) override;
  void Sync(textfile::HostHandle handle) override;
  void Close(textfile::HostHandle handle) override;
  void Drop(textfile::HostHandle handle) noexcept override;

 private:
  ReadAhead& ReadAheadOf(textfile::HostHandle handle);
  // The name the file was opened by, for the words of a failure.
  std::string NameOf(textfile::HostHandle handle) const;
  // The file's read-ahead is gone with its descriptor, which the system may hand out again.
  void Forget(textfile::HostHandle handle) noexcept;

  std::map<int, ReadAhead> read_ahead_;
  std::map<int, std::string> names_;
  ReadAhead* last_read_ = nullptr;  // the read-ahead of descriptor `last_read_fd_`
  int last_read_fd_ = -1;
};

}  // namespace platform
