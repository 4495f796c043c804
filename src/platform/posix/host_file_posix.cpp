// Each call reads errno into its fault at the spot where the system call reported it; a call
// that a signal interrupted says so, and the file layer decides whether to make it again. A
// read or write that moves fewer bytes than asked goes on where it stopped, so a record is
// always moved whole. Only regular files are read or replaced: a name is looked at before it
// is opened, opened without waiting (a FIFO with no writer, a device), and what was opened is
// looked at again, since the name may have changed in between.
#include "platform/posix/host_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/posix/host_errors_posix.h"

namespace platform {

using textfile::Entry;
using textfile::HostCall;
using textfile::HostHandle;
using textfile::HostResult;
using textfile::kRecordSize;
using textfile::Record;
using textfile::Special;
namespace {

// Closes a descriptor just opened unless it was kept, so that a refusal after the open (of a
// kind of file that is not read) releases it.
class DescriptorGuard {
 public:
  explicit DescriptorGuard(int fd) : fd_(fd) {}
  DescriptorGuard(const DescriptorGuard&) = delete;
  DescriptorGuard& operator=(const DescriptorGuard&) = delete;
  ~DescriptorGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Keep() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

off_t OffsetOf(std::uint32_t number) {
  return static_cast<off_t>(number) * static_cast<off_t>(kRecordSize);
}

// The descriptor `open` gives, or its fault.
textfile::HostResult<int> Open(const PosixCalls& calls, const std::string& path, int flags) {
  int fd = calls.open(path.c_str(), flags, 0666);
  if (fd < 0) return FaultOf(errno);
  return fd;
}

// What a mode that `stat` gave (never a link) shows when it is not a regular file.
std::optional<Special> SpecialOf(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return Special::kDirectory;
  if (S_ISFIFO(mode)) return Special::kFifo;
  if (S_ISSOCK(mode)) return Special::kSocket;
  return Special::kDevice;
}

}  // namespace

PosixCalls SystemCalls() {
  return {[](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
          ::pread,
          ::pwrite,
          ::fsync,
          ::unlink,
          std::rename};
}

std::string PosixHostFile::ProtectedWords() const { return ProtectedWordsOfErrno(); }

HostResult<Entry> PosixHostFile::Look(std::string_view name) {
  const std::string path(name);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    int err = errno;
    if (!IsHarmless(HostCall::kLook, err)) return FaultOf(err);
    return Entry::kMissing;
  }
  // A link is replaced itself, never what it leads to, but one that leads to something that
  // is no regular file is refused as that thing would be. A link that leads nowhere is only
  // itself.
  struct stat target = info;
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &target) != 0) {
    int err = errno;
    if (err != ENOENT) return FaultOf(err);
    return Entry::kWritable;
  }
  if (std::optional<Special> special = SpecialOf(target.st_mode)) return NotRegular(*special);
  if ((info.st_mode & S_IWUSR) == 0) return Entry::kProtected;
  // A file the running user may not write is the user's to keep as well, whoever owns it. A
  // link is replaced itself, so only its own bits count. A read-only file system refuses
  // every file alike and is left to the call that changes the disk.
  if (!S_ISLNK(info.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM)) {
    return Entry::kProtected;
  }
  return Entry::kWritable;
}

HostResult<bool> PosixHostFile::SameFile(std::string_view name, std::string_view other) {
  // What the name leads to, after its links; none when it leads nowhere.
  using Identity = std::optional<std::pair<dev_t, ino_t>>;
  auto file_of = [](std::string_view of) -> HostResult<Identity> {
    const std::string path(of);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return Identity{std::pair{info.st_dev, info.st_ino}};
    int err = errno;
    if (!IsHarmless(HostCall::kLook, err)) return FaultOf(err);
    return Identity{};
  };
  HostResult<Identity> first = file_of(name);
  if (!first.done()) return first.fault();
  if (!*first) return false;
  HostResult<Identity> second = file_of(other);
  if (!second.done()) return second.fault();
  return *first == *second;
}

HostResult<HostHandle> PosixHostFile::OpenExisting(std::string_view name) {
  const std::string path(name);
  // Looking first keeps a device or socket from being opened at all; an open of a socket
  // would only say that no device answers.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (std::optional<Special> special = SpecialOf(info.st_mode)) return NotRegular(*special);
  }
  HostResult<int> fd = Open(calls_, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (!fd.done()) return fd.fault();
  DescriptorGuard opened(*fd);
  if (::fstat(*fd, &info) != 0) return FaultOf(errno);
  if (std::optional<Special> special = SpecialOf(info.st_mode)) return NotRegular(*special);
  // A regular file takes no notice of O_NONBLOCK: reads of it are as they would be without.
  return HostHandle{opened.Keep()};
}

HostResult<HostHandle> PosixHostFile::Create(std::string_view name) {
  const std::string path(name);
  // O_EXCL refuses any existing name, a symbolic link (even one that leads nowhere) included,
  // so what is created is always a new regular file.
  HostResult<int> fd =
      Open(calls_, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (!fd.done()) return fd.fault();
  return HostHandle{*fd};
}

HostResult<> PosixHostFile::Unlink(std::string_view name) {
  const std::string path(name);
  // An interrupted delete that was made all the same finds the name gone when it is tried
  // again, which is harmless too.
  if (calls_.unlink(path.c_str()) != 0) {
    int err = errno;
    if (!IsHarmless(HostCall::kUnlink, err)) return FaultOf(err);
  }
  return {};
}

HostResult<> PosixHostFile::Rename(std::string_view from, std::string_view to) {
  const std::string old_path(from);
  const std::string new_path(to);
  if (calls_.rename(old_path.c_str(), new_path.c_str()) != 0) return FaultOf(errno);
  return {};
}

HostResult<> PosixHostFile::SyncDirectory(std::string_view) {
  HostResult<int> fd = Open(calls_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!fd.done()) return fd.fault();
  DescriptorGuard directory(*fd);
  if (calls_.fsync(*fd) != 0) {
    // A file system that keeps no directory to sync has nothing left to bring to the disk.
    if (errno == EINVAL || errno == EROFS) return {};
    return FaultOf(errno);
  }
  return {};
}

HostResult<bool> PosixHostFile::ReadRecord(HostHandle handle, std::uint32_t number,
                                           Record& record) {
  // A file is read record after record, so the last one asked for is nearly always asked again,
  // and its record is nearly always held.
  if (last_read_ != nullptr && last_read_fd_ == handle.value &&
      last_read_->CopyWhole(number, record)) {
    return true;
  }
  return ReadAfresh(handle, number, record);
}

HostResult<bool> PosixHostFile::ReadAfresh(HostHandle handle, std::uint32_t number,
                                           Record& record) {
  auto fill = [&](std::uint8_t* into, std::size_t count,
                  std::uint64_t offset) -> HostResult<std::size_t> {
    std::size_t held = 0;
    while (held < count) {
      ssize_t n =
          calls_.pread(handle.value, into + held, count - held, static_cast<off_t>(offset + held));
      if (n < 0) return FaultOf(errno);
      if (n == 0) break;
      held += static_cast<std::size_t>(n);
    }
    return held;
  };
  return ReadAheadOf(handle).ReadRecord(number, record, fill);
}

ReadAhead& PosixHostFile::ReadAheadOf(HostHandle handle) {
  if (last_read_ == nullptr || last_read_fd_ != handle.value) {
    last_read_ = &read_ahead_[handle.value];
    last_read_fd_ = handle.value;
  }
  return *last_read_;
}

void PosixHostFile::Forget(HostHandle handle) noexcept {
  read_ahead_.erase(handle.value);
  if (last_read_fd_ == handle.value) last_read_ = nullptr;
}

HostResult<> PosixHostFile::WriteRecord(HostHandle handle, std::uint32_t number,
                                        const Record& record) {
  std::size_t put = 0;
  while (put < kRecordSize) {
    ssize_t n = calls_.pwrite(handle.value, record.data() + put, kRecordSize - put,
                              OffsetOf(number) + static_cast<off_t>(put));
    // A write that takes nothing and reports nothing has met the end of the space.
    if (n <= 0) return FaultOf(n < 0 ? errno : ENOSPC);
    put += static_cast<std::size_t>(n);
  }
  return {};
}

HostResult<> PosixHostFile::Sync(HostHandle handle) {
  if (calls_.fsync(handle.value) != 0) return FaultOf(errno);
  return {};
}

HostResult<> PosixHostFile::Close(HostHandle handle) {
  Forget(handle);
  // Linux releases the descriptor whatever close reports, so it is never tried again.
  if (::close(handle.value) != 0) {
    int err = errno;
    if (!IsHarmless(HostCall::kClose, err)) return FaultOf(err);
  }
  return {};
}

void PosixHostFile::Drop(HostHandle handle) noexcept {
  Forget(handle);
  ::close(handle.value);
}

}  // namespace platform
