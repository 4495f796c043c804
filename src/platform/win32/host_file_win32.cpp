// Each call reads GetLastError into its fault at the spot where the call reported it, with
// the system's own words for it. Reads and writes name their offset, so no file position is shared
// between calls.
#include "platform/win32/host_file_win32.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/win32/host_errors_win32.h"
#include "platform/win32/wide_text.h"

namespace platform {

using textfile::Entry;
using textfile::HostHandle;
using textfile::HostResult;
using textfile::kRecordSize;
using textfile::Record;
namespace {

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The names are UTF-8, as the command line gives a name; nothing but the current directory is
// searched.
std::wstring WideName(std::string_view name) { return WideFromUtf8(name); }

// What a name that is no file on a disk leads to: a pipe, or a device such as NUL or COM1.
textfile::Special SpecialOf(DWORD file_type) {
  return file_type == FILE_TYPE_PIPE ? textfile::Special::kFifo : textfile::Special::kDevice;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

std::string Win32HostFile::ProtectedWords() const { return WindowsErrorText(ERROR_ACCESS_DENIED); }

HostHandle Win32HostFile::Keep(HANDLE file) {
  // The file is released when there is no memory left to keep it by.
  try {
    auto free = std::find_if(open_.begin(), open_.end(), [](const OpenFile& open) {
      return open.file == INVALID_HANDLE_VALUE;
    });
    if (free == open_.end()) free = open_.insert(open_.end(), OpenFile{});
    *free = OpenFile{file, {}};
    return HostHandle{static_cast<int>(free - open_.begin())};
  } catch (...) {
    CloseHandle(file);
    throw;
  }
}

const Win32HostFile::OpenFile* Win32HostFile::Find(HostHandle handle) const {
  auto at = static_cast<std::size_t>(handle.value);
  return handle.value >= 0 && at < open_.size() ? &open_[at] : nullptr;
}

Win32HostFile::OpenFile* Win32HostFile::Find(HostHandle handle) {
  auto at = static_cast<std::size_t>(handle.value);
  return handle.value >= 0 && at < open_.size() ? &open_[at] : nullptr;
}

HANDLE Win32HostFile::Of(HostHandle handle) const {
  const OpenFile* open = Find(handle);
  return open != nullptr ? open->file : INVALID_HANDLE_VALUE;
}

void Win32HostFile::Forget(HostHandle handle) {
  if (Find(handle) != nullptr) open_[static_cast<std::size_t>(handle.value)] = OpenFile{};
}

HostResult<Entry> Win32HostFile::Look(std::string_view name) {
  DWORD attributes = GetFileAttributesW(WideName(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (!IsMissing(error)) return FaultOfWindowsError(error);
    return Entry::kMissing;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return NotAFileOnDisk(textfile::Special::kDirectory);
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Entry::kProtected;
  // A file the running user may not write is the user's to keep as well, whoever owns it. A
  // link is replaced itself, so only its own attribute counts.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !MayWrite(name)) {
    return Entry::kProtected;
  }
  return Entry::kWritable;
}

HostResult<bool> Win32HostFile::SameFile(std::string_view name, std::string_view other) {
  HostResult<std::optional<Identity>> first = IdentityOf(name);
  if (!first.done()) return first.fault();
  if (!*first) return false;
  HostResult<std::optional<Identity>> second = IdentityOf(other);
  if (!second.done()) return second.fault();
  return *first == *second;
}

// The volume and the file's number on it, after links; none when the name leads nowhere.
HostResult<std::optional<Win32HostFile::Identity>> Win32HostFile::IdentityOf(
    std::string_view name) {
  HANDLE file = CreateFileW(WideName(name).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (!IsMissing(error)) return FaultOfWindowsError(error);
    return std::optional<Identity>{};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  BOOL known = GetFileInformationByHandle(file, &info);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (known == 0) return FaultOfWindowsError(error);
  return std::optional<Identity>{
      Identity{info.dwVolumeSerialNumber,
               static_cast<ULONGLONG>(info.nFileIndexHigh) << 32 | info.nFileIndexLow}};
}

// Whether the system grants the running user the right to write the file, asked by opening
// it for writing its data and closing it at once; only a refusal by permission says no.
bool Win32HostFile::MayWrite(std::string_view name) {
  HANDLE file = CreateFileW(WideName(name).c_str(), FILE_WRITE_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  return GetLastError() != ERROR_ACCESS_DENIED;
}

HostResult<HostHandle> Win32HostFile::OpenExisting(std::string_view name) {
  std::wstring wide = WideName(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return NotAFileOnDisk(textfile::Special::kDirectory);
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FaultOfWindowsError(GetLastError());
  if (DWORD type = GetFileType(file); type != FILE_TYPE_DISK) {
    CloseHandle(file);
    return NotAFileOnDisk(SpecialOf(type));
  }
  return Keep(file);
}

HostResult<HostHandle> Win32HostFile::Create(std::string_view name) {
  // CREATE_NEW refuses any existing name; a reparse point (a link) is the name itself and is
  // never followed.
  HANDLE file =
      CreateFileW(WideName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FaultOfWindowsError(GetLastError());
  if (DWORD type = GetFileType(file); type != FILE_TYPE_DISK) {
    CloseHandle(file);
    return NotAFileOnDisk(SpecialOf(type));
  }
  return Keep(file);
}

HostResult<> Win32HostFile::Unlink(std::string_view name) {
  if (DeleteFileW(WideName(name).c_str()) == 0) {
    DWORD error = GetLastError();
    // A file another process holds open stays where it is, as DOS left a busy file.
    if (!IsMissing(error) && error != ERROR_SHARING_VIOLATION) return FaultOfWindowsError(error);
  }
  return {};
}

HostResult<> Win32HostFile::Rename(std::string_view from, std::string_view to) {
  // Write-through: the call returns once the new name is on the disk.
  if (MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    return FaultOfWindowsError(GetLastError());
  }
  return {};
}

// Every rename is written through, so the directory holds nothing more to bring to the disk.
HostResult<> Win32HostFile::SyncDirectory(std::string_view) { return {}; }

HostResult<bool> Win32HostFile::ReadRecord(HostHandle handle, std::uint32_t number,
                                           Record& record) {
  OpenFile* open = Find(handle);
  if (open == nullptr || open->file == INVALID_HANDLE_VALUE) {
    return FaultOfWindowsError(ERROR_INVALID_HANDLE);
  }
  auto fill = [&](std::uint8_t* into, std::size_t count,
                  std::uint64_t offset) -> HostResult<std::size_t> {
    std::size_t held = 0;
    while (held < count) {
      OVERLAPPED at = At(offset + held);
      DWORD got = 0;
      if (ReadFile(open->file, into + held, static_cast<DWORD>(count - held), &got, &at) == 0) {
        DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return FaultOfWindowsError(error);
      }
      if (got == 0) break;
      held += got;
    }
    return held;
  };
  return open->ahead.ReadRecord(number, record, fill);
}

HostResult<> Win32HostFile::WriteRecord(HostHandle handle, std::uint32_t number,
                                        const Record& record) {
  std::size_t put = 0;
  while (put < kRecordSize) {
    OVERLAPPED at = At(std::uint64_t{number} * kRecordSize + put);
    DWORD written = 0;
    if (WriteFile(Of(handle), record.data() + put, static_cast<DWORD>(kRecordSize - put), &written,
                  &at) == 0) {
      return FaultOfWindowsError(GetLastError());
    }
    // A write that takes nothing and reports nothing has met the end of the space.
    if (written == 0) return FaultOfWindowsError(ERROR_DISK_FULL);
    put += written;
  }
  return {};
}

HostResult<> Win32HostFile::Sync(HostHandle handle) {
  if (FlushFileBuffers(Of(handle)) == 0) return FaultOfWindowsError(GetLastError());
  return {};
}

HostResult<> Win32HostFile::Close(HostHandle handle) {
  HANDLE file = Of(handle);
  if (file == INVALID_HANDLE_VALUE) return {};
  Forget(handle);
  // The handle is released whatever CloseHandle reports, so it is never tried again.
  if (CloseHandle(file) == 0) return FaultOfWindowsError(GetLastError());
  return {};
}

void Win32HostFile::Drop(HostHandle handle) noexcept {
  HANDLE file = Of(handle);
  if (file == INVALID_HANDLE_VALUE) return;
  Forget(handle);
  CloseHandle(file);
}

}  // namespace platform
