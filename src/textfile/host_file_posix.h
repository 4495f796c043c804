#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "textfile/host_file.h"

namespace textfile {

/// The host's file services on POSIX calls, in the current directory, names exactly as given.
/// A handle is the file descriptor. Records are read from a read-ahead of 64 KiB per file, so
/// a large file costs one system call per 512 records rather than one per record.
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

 private:
  struct ReadAhead {
    off_t start = 0;
    std::size_t length = 0;
    std::vector<std::uint8_t> bytes;
  };

  ReadAhead& ReadAheadOf(HostHandle handle);
  // The file's read-ahead is gone with its descriptor, which the system may hand out again.
  void Forget(HostHandle handle) noexcept;

  std::map<int, ReadAhead> read_ahead_;
  ReadAhead* last_read_ = nullptr;  // the read-ahead of descriptor `last_read_fd_`
  int last_read_fd_ = -1;
};

}  // namespace textfile
