// The names go to the wide-character calls, so that a name outside the ANSI code page arrives
// whole; a file is the same as another when its volume and file index are.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/whole_file.h"
#include "platform/win32/host_errors_win32.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace {

std::string Reason() { return WindowsErrorText(GetLastError()); }

// Where a file is on its volume, when it can be opened at all (a folder too).
struct Identity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const std::wstring& name) {
  HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool SameFile(const std::wstring& one, const std::wstring& other) {
  std::optional<Identity> first = IdentityOf(one);
  return first && first == IdentityOf(other);
}

}  // namespace

std::optional<std::string> ReadWholeFile(std::string_view name, std::size_t most,
                                         std::string& reason) {
  HANDLE file =
      CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = Reason();
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= most) {
    DWORD got = 0;
    if (ReadFile(file, buffer, sizeof buffer, &got, nullptr) == 0) {
      // A pipe whose writer has closed it is at its end.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      reason = Reason();
      CloseHandle(file);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  return bytes;
}

std::string ReplaceWholeFile(std::string_view name, std::string_view bytes) {
  const std::string unfinished = std::string(name) + ".new";
  const std::wstring wide_unfinished = WideFromUtf8(unfinished);
  HANDLE file = CreateFileW(wide_unfinished.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create " + unfinished + ": " + Reason();
  auto given_up = [&](const std::string& doing) {
    std::string why = doing + ": " + Reason();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    DeleteFileW(wide_unfinished.c_str());
    return why;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    DWORD put = 0;
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
    if (WriteFile(file, bytes.data() + at, piece, &put, nullptr) == 0) {
      return given_up("cannot write " + unfinished);
    }
    at += put;
  }
  if (FlushFileBuffers(file) == 0) return given_up("cannot write " + unfinished);
  CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  if (MoveFileExW(wide_unfinished.c_str(), WideFromUtf8(name).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    return given_up("cannot rename " + unfinished + " to " + std::string(name));
  }
  return "";
}

bool IsEntryHere(std::string_view name, std::string_view here) {
  const std::wstring wide = WideFromUtf8(name);
  const std::wstring wide_here = WideFromUtf8(here);
  DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed > 0) {
    std::wstring full(needed, L'\0');
    wchar_t* base = nullptr;
    DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), &base);
    // The system finds names in any case, and so does this.
    if (length > 0 && length < needed && base != nullptr &&
        CompareStringOrdinal(base, -1, wide_here.c_str(), -1, TRUE) == CSTR_EQUAL &&
        SameFile(std::wstring(full.data(), base), L".")) {
      return true;
    }
  }
  return SameFile(wide, wide_here);
}

}  // namespace platform
