/*
 * Turns Windows error numbers into faults, pairing a class looked up in a fixed table with the
 * system's message text. The numbers come in as arguments and the last error is never read here,
 * so callers must fetch it before another call changes it.
 */
#include "platform/win32/host_errors_win32.h"

#include <string_view>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

// Over the user's disk quota: a full disk to the user. The MinGW headers lack its name.
constexpr DWORD kDiskQuotaExceeded = 1295;

using Kind = textfile::HostFault::Kind;

struct WindowsKind {
  DWORD error = 0;
  Kind kind = Kind::kOther;
};

// A file another process holds is refused as one the user may not write.
constexpr WindowsKind kWindowsKinds[] = {
    {ERROR_FILE_NOT_FOUND, Kind::kMissing},
    {ERROR_PATH_NOT_FOUND, Kind::kMissing},
    {ERROR_DISK_FULL, Kind::kNoSpace},
    {ERROR_HANDLE_DISK_FULL, Kind::kNoSpace},
    {kDiskQuotaExceeded, Kind::kNoSpace},
    {ERROR_ACCESS_DENIED, Kind::kRefused},
    {ERROR_SHARING_VIOLATION, Kind::kRefused},
    {ERROR_LOCK_VIOLATION, Kind::kRefused},
    {ERROR_FILE_EXISTS, Kind::kNameTaken},
    {ERROR_ALREADY_EXISTS, Kind::kNameTaken},
    {ERROR_WRITE_PROTECT, Kind::kWriteProtected},
    {ERROR_NOT_READY, Kind::kNotReady},
    {ERROR_INVALID_NAME, Kind::kBadName},
    {ERROR_BAD_PATHNAME, Kind::kBadName},
    {ERROR_FILENAME_EXCED_RANGE, Kind::kBadName},
    {ERROR_DIRECTORY, Kind::kBadName},
    {ERROR_CANT_RESOLVE_FILENAME, Kind::kBadName},
};

}  // namespace

textfile::HostFault FaultOfWindowsError(DWORD error) {
  textfile::HostFault fault{Kind::kOther, WindowsErrorText(error)};
  // Each error has one row, so row order does not matter; an error without a row keeps `kOther`.
  for (const WindowsKind& row : kWindowsKinds) {
    if (row.error == error) fault.kind = row.kind;
  }
  return fault;
}

std::string WindowsErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the buffer, so the pointer's own address is passed. Inserts such as %1
  // stay as text, since no arguments are given.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "system error " + std::to_string(error);
  std::string words = Utf8FromWide(std::wstring_view(text, length));
  LocalFree(text);
  // Line breaks become spaces first, so the trimming reaches the full stop before them: "Access is
  // denied.\r\n" ends as "Access is denied".
  for (char& byte : words) {
    if (byte == '\r' || byte == '\n') byte = ' ';
  }
  while (!words.empty() && (words.back() == ' ' || words.back() == '.')) words.pop_back();
  return words;
}

textfile::HostFault NotAFileOnDisk(textfile::Special what) {
  // The error only supplies the words; the class comes from `what`, not from the table.
  DWORD error = what == textfile::Special::kDirectory ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED;
  return {textfile::FaultKindOf(what), WindowsErrorText(error)};
}

}  // namespace platform
