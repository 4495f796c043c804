#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/read_ahead.h"
#include "textfile/host_file.h"

namespace platform {

/// The system calls of the host that a signal can interrupt (on a file system mounted to be
/// interruptible, or a FUSE one), where a test can put calls of its own that fail so.
struct PosixCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*pread)(int fd, void* into, std::size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* from, std::size_t count, off_t offset);
  int (*fsync)(int fd);
  int (*unlink)(const char* path);
  int (*rename)(const char* from, const char* to);
};
/// The system's own calls.
PosixCalls SystemCalls();

/// The host's file services on POSIX calls, in the current directory, names exactly as given;
/// only regular files are read or replaced.
/// A handle is the file descriptor. Records are read from a read-ahead of 64 KiB per file.
class PosixHostFile : public textfile::HostFile {
 public:
  explicit PosixHostFile(PosixCalls calls = SystemCalls()) : calls_(calls) {}

  std::string ProtectedWords() const override;
  textfile::HostResult<textfile::Entry> Look(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> OpenExisting(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> Create(std::string_view name) override;
  textfile::HostResult<> Unlink(std::string_view name) override;
  textfile::HostResult<bool> SameFile(std::string_view name, std::string_view other) override;
  textfile::HostResult<> Rename(std::string_view from, std::string_view to) override;
  textfile::HostResult<> SyncDirectory(std::string_view name) override;
  textfile::HostResult<bool> ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                        textfile::Record& record) override;
  textfile::HostResult<> WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                     const textfile::Record& record) override;
  textfile::HostResult<> Sync(textfile::HostHandle handle) override;
  textfile::HostResult<> Close(textfile::HostHandle handle) override;
  void Drop(textfile::HostHandle handle) noexcept override;

 private:
  ReadAhead& ReadAheadOf(textfile::HostHandle handle);
  // A record not held whole, or of another file than the last: the read behind the copy.
  [[gnu::noinline]] textfile::HostResult<bool> ReadAfresh(textfile::HostHandle handle,
                                                          std::uint32_t number,
                                                          textfile::Record& record);
  // The file's read-ahead is gone with its descriptor, which the system may hand out again.
  void Forget(textfile::HostHandle handle) noexcept;

  PosixCalls calls_;
  std::map<int, ReadAhead> read_ahead_;
  ReadAhead* last_read_ = nullptr;  // the read-ahead of descriptor `last_read_fd_`
  int last_read_fd_ = -1;
};

}  // namespace platform
