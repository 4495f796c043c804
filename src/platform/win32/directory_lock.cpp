#include "platform/win32/directory_lock.h"

#include <windows.h>

#include <cwctype>
#include <functional>
#include <string>

#include "platform/win32/host_errors_win32.h"

namespace platform {

DirectoryLock LockCurrentDirectory(std::string& reason) {
  wchar_t path[32768];
  DWORD length = GetFullPathNameW(L".", 32768, path, nullptr);
  if (length == 0 || length >= 32768) {
    reason = WindowsErrorText(length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    return DirectoryLock::kUnavailable;
  }
  // Names of the file system are the same in any case; a mutex name may hold no backslash
  // and is at most MAX_PATH long, so a long path goes by its hash.
  std::wstring key(path, length);
  for (wchar_t& unit : key) unit = unit == L'\\' ? L'/' : static_cast<wchar_t>(std::towupper(unit));
  if (key.size() > 200) key = std::to_wstring(std::hash<std::wstring>{}(key));
  std::wstring name = L"Local\\morvantic " + key;
  // Kept open for the rest of the process: the handle is the lock.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    reason = WindowsErrorText(GetLastError());
    return DirectoryLock::kUnavailable;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return DirectoryLock::kHeldByAnother;
  }
  return DirectoryLock::kTaken;
}

}  // namespace platform
