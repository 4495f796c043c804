// Each call maps GetLastError at the spot where the call reported it. Records are read and
// written at their offset in one call each, so no file position is shared between calls.
#include "platform/win32/host_file_win32.h"

#include <algorithm>

#include "errortrap/trap.h"
#include "platform/code_page.h"

namespace platform {

using textfile::Entry;
using textfile::HostCall;
using textfile::HostHandle;
using textfile::kRecordSize;
using textfile::Record;
namespace {

// Numbers of the message table that the host layer raises for names it will not open.
constexpr errortrap::ErrorCode kBadFileName{64};
constexpr errortrap::ErrorCode kDeviceUnavailable{68};

struct WindowsNumber {
  DWORD error;
  errortrap::ErrorCode code;
};

// The drive faults keep their own numbers in every call, as DOS's critical errors did.
constexpr WindowsNumber kWindowsNumbers[] = {
    {ERROR_FILE_NOT_FOUND, errortrap::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, errortrap::kFileNotFound},
    {ERROR_DISK_FULL, errortrap::kDiskFull},
    {ERROR_HANDLE_DISK_FULL, errortrap::kDiskFull},
    {ERROR_WRITE_PROTECT, errortrap::kDiskWriteProtect},
    {ERROR_ACCESS_DENIED, errortrap::kDiskWriteProtect},
    {ERROR_NOT_READY, errortrap::kDiskNotReady},
    {ERROR_INVALID_NAME, kBadFileName},
    {ERROR_BAD_PATHNAME, kBadFileName},
    {ERROR_FILENAME_EXCED_RANGE, kBadFileName},
    {ERROR_DIRECTORY, kBadFileName},
    {ERROR_CANT_RESOLVE_FILENAME, kBadFileName},
};

bool IsDriveFault(errortrap::ErrorCode code) {
  return code == errortrap::kDiskWriteProtect || code == errortrap::kDiskNotReady ||
         code == errortrap::kDiskMediaError;
}

// Refusals that only say the name may not go (read-only, in use): a delete ignores them.
bool IsRefusedDelete(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The names are code page 437 bytes; the wide-character calls take them as their glyphs, and
// nothing but the current directory is searched.
std::wstring WideName(std::string_view name) {
  std::wstring wide;
  for (char byte : name) {
    auto code = static_cast<std::uint8_t>(byte);
    wide += code < 128 ? static_cast<wchar_t>(code) : static_cast<wchar_t>(GlyphCodePoint(code));
  }
  return wide;
}

OVERLAPPED AtRecord(std::uint32_t number) {
  ULONGLONG offset = static_cast<ULONGLONG>(number) * kRecordSize;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

errortrap::ErrorCode FromWindowsError(HostCall call, DWORD error) {
  const WindowsNumber* found = nullptr;
  for (const WindowsNumber& row : kWindowsNumbers) {
    if (row.error == error) found = &row;
  }
  if (call == HostCall::kCreate) {
    // A refusal by permission is DOS's unreplaceable file; only the drive itself says more.
    bool drive = found != nullptr && IsDriveFault(found->code) && error != ERROR_ACCESS_DENIED;
    return drive ? found->code : errortrap::kTooManyFiles;
  }
  return found != nullptr ? found->code : errortrap::kDiskMediaError;
}

std::string WindowsErrorText(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words;
  if (length == 0 || text == nullptr) return "system error " + std::to_string(error);
  for (DWORD at = 0; at < length; ++at) {
    wchar_t unit = text[at];
    if (unit == L'\r' || unit == L'\n') unit = L' ';
    words += EncodeUtf8(static_cast<char32_t>(unit));
  }
  LocalFree(text);
  while (!words.empty() && (words.back() == ' ' || words.back() == '.')) words.pop_back();
  return words;
}

void Win32HostFile::Raise(HostCall call, DWORD error) {
  last_reason_ = WindowsErrorText(error);
  errortrap::RaiseError(FromWindowsError(call, error));
}

HostHandle Win32HostFile::Keep(HANDLE file) {
  auto free = std::find(open_.begin(), open_.end(), INVALID_HANDLE_VALUE);
  if (free == open_.end()) free = open_.insert(open_.end(), INVALID_HANDLE_VALUE);
  *free = file;
  return HostHandle{static_cast<int>(free - open_.begin())};
}

HANDLE Win32HostFile::Of(HostHandle handle) const {
  auto at = static_cast<std::size_t>(handle.value);
  return handle.value >= 0 && at < open_.size() ? open_[at] : INVALID_HANDLE_VALUE;
}

Entry Win32HostFile::Look(std::string_view name) {
  DWORD attributes = GetFileAttributesW(WideName(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (!IsMissing(error)) Raise(HostCall::kLook, error);
    return Entry::kMissing;
  }
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? Entry::kProtected : Entry::kWritable;
}

HostHandle Win32HostFile::OpenExisting(std::string_view name) {
  std::wstring wide = WideName(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errortrap::RaiseError(kBadFileName);
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Raise(HostCall::kOpen, GetLastError());
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    errortrap::RaiseError(kDeviceUnavailable);
  }
  return Keep(file);
}

HostHandle Win32HostFile::Create(std::string_view name) {
  // CREATE_NEW refuses any existing name; a reparse point (a link) is the name itself and is
  // never followed.
  HANDLE file =
      CreateFileW(WideName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) Raise(HostCall::kCreate, GetLastError());
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    errortrap::RaiseError(kDeviceUnavailable);
  }
  return Keep(file);
}

void Win32HostFile::Unlink(std::string_view name) {
  if (DeleteFileW(WideName(name).c_str()) == 0) {
    DWORD error = GetLastError();
    if (!IsMissing(error) && !IsRefusedDelete(error)) Raise(HostCall::kUnlink, error);
  }
}

void Win32HostFile::Rename(std::string_view from, std::string_view to) {
  if (MoveFileExW(WideName(from).c_str(), WideName(to).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    Raise(HostCall::kRename, GetLastError());
  }
}

bool Win32HostFile::ReadRecord(HostHandle handle, std::uint32_t number, Record& record) {
  record.fill(0);
  std::size_t held = 0;
  while (held < kRecordSize) {
    OVERLAPPED at = AtRecord(number);
    ULONGLONG offset = (static_cast<ULONGLONG>(at.OffsetHigh) << 32 | at.Offset) + held;
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (ReadFile(Of(handle), record.data() + held, static_cast<DWORD>(kRecordSize - held), &got,
                 &at) == 0) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      record.fill(0);
      Raise(HostCall::kRead, error);
    }
    if (got == 0) break;
    held += got;
  }
  return held > 0;
}

void Win32HostFile::WriteRecord(HostHandle handle, std::uint32_t number, const Record& record) {
  std::size_t put = 0;
  while (put < kRecordSize) {
    ULONGLONG offset = static_cast<ULONGLONG>(number) * kRecordSize + put;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (WriteFile(Of(handle), record.data() + put, static_cast<DWORD>(kRecordSize - put), &written,
                  &at) == 0) {
      Raise(HostCall::kWrite, GetLastError());
    }
    // A write that takes nothing and reports nothing has met the end of the space.
    if (written == 0) Raise(HostCall::kWrite, ERROR_DISK_FULL);
    put += written;
  }
}

void Win32HostFile::Sync(HostHandle handle) {
  if (FlushFileBuffers(Of(handle)) == 0) Raise(HostCall::kSync, GetLastError());
}

void Win32HostFile::Close(HostHandle handle) {
  HANDLE file = Of(handle);
  if (file == INVALID_HANDLE_VALUE) return;
  open_[static_cast<std::size_t>(handle.value)] = INVALID_HANDLE_VALUE;
  // The handle is released whatever CloseHandle reports, so it is never tried again.
  if (CloseHandle(file) == 0) Raise(HostCall::kClose, GetLastError());
}

void Win32HostFile::Drop(HostHandle handle) noexcept {
  HANDLE file = Of(handle);
  if (file == INVALID_HANDLE_VALUE) return;
  open_[static_cast<std::size_t>(handle.value)] = INVALID_HANDLE_VALUE;
  CloseHandle(file);
}

}  // namespace platform
