#include "platform/win32/directory_lock.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "platform/win32/host_errors_win32.h"

namespace platform {
namespace {

// A handle closed when it goes, leaving the last error as it was.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr) return;
    DWORD error = GetLastError();
    CloseHandle(handle_);
    SetLastError(error);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

void AppendHex(std::wstring& to, std::uint64_t value) {
  wchar_t digits[17];
  std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(value));
  to += digits;
}

}  // namespace

std::wstring DirectoryLockName() {
  // Opening a directory takes backup semantics; asking only for its attributes needs no right
  // to read it.
  OwnedHandle directory(CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (directory.get() == INVALID_HANDLE_VALUE) return {};
  std::wstring name = L"morvantic-directory-";
  // The 128-bit file IDs of newer file systems where the system has them, else the 64-bit ID
  // every file system gives.
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(directory.get(), FileIdInfo, &id, sizeof id) != 0) {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (int at = 15; at >= 8; --at) high = high << 8 | id.FileId.Identifier[at];
    for (int at = 7; at >= 0; --at) low = low << 8 | id.FileId.Identifier[at];
    AppendHex(name, id.VolumeSerialNumber);
    name += L'-';
    AppendHex(name, high);
    AppendHex(name, low);
    return name;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(directory.get(), &info) == 0) return {};
  AppendHex(name, info.dwVolumeSerialNumber);
  name += L'-';
  AppendHex(name, 0);
  AppendHex(name, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow);
  return name;
}

DirectoryLock LockCurrentDirectory(std::string& reason) {
  std::wstring name = DirectoryLockName();
  if (name.empty()) {
    reason = WindowsErrorText(GetLastError());
    return DirectoryLock::kUnavailable;
  }
  DWORD error = ERROR_SUCCESS;
  for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
    // Kept open for the rest of the process: the handle is the lock.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (space + name).c_str());
    error = GetLastError();
    if (mutex != nullptr && error == ERROR_ALREADY_EXISTS) {
      CloseHandle(mutex);
      return DirectoryLock::kHeldByAnother;
    }
    if (mutex != nullptr) return DirectoryLock::kTaken;
    if (error == ERROR_ACCESS_DENIED) return DirectoryLock::kHeldByAnother;
    // The shared namespace is closed to this process: the session's own, then.
  }
  reason = WindowsErrorText(error);
  return DirectoryLock::kUnavailable;
}

}  // namespace platform
