/*
 * Reads a Windows error in two steps: the error alone fills a `HostFault`, then
 * `textfile::NumberFor` settles the number from that and the failed call. Refusals the program
 * makes itself go the other way, into Windows errors, so that `WindowsErrorText` can word them
 * too.
 */
#include "platform/win32/host_errors_win32.h"

#include <string_view>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

using textfile::HostCall;
using textfile::HostFault;

// Over the user's disk quota: a full disk to the user. The MinGW headers lack its name.
constexpr DWORD kDiskQuotaExceeded = 1295;

struct WindowsNumber {
  DWORD error = 0;
  errortrap::ErrorCode code;
};

// The drive faults keep their own numbers in every call, as DOS's critical errors did.
constexpr WindowsNumber kWindowsNumbers[] = {
    {ERROR_FILE_NOT_FOUND, errortrap::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, errortrap::kFileNotFound},
    {ERROR_DISK_FULL, errortrap::kDiskFull},
    {ERROR_HANDLE_DISK_FULL, errortrap::kDiskFull},
    {kDiskQuotaExceeded, errortrap::kDiskFull},
    {ERROR_WRITE_PROTECT, errortrap::kDiskWriteProtect},
    {ERROR_NOT_READY, errortrap::kDiskNotReady},
    {ERROR_INVALID_NAME, errortrap::kBadFileName},
    {ERROR_BAD_PATHNAME, errortrap::kBadFileName},
    {ERROR_FILENAME_EXCED_RANGE, errortrap::kBadFileName},
    {ERROR_DIRECTORY, errortrap::kBadFileName},
    {ERROR_CANT_RESOLVE_FILENAME, errortrap::kBadFileName},
};

// Refusals by permission, or because another process holds the file.
bool IsRefusal(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

}  // namespace

errortrap::ErrorCode FromWindowsError(HostCall call, DWORD error) {
  HostFault fault;
  if (IsRefusal(error)) fault.kind = HostFault::Kind::kRefused;
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
    fault.kind = HostFault::Kind::kNameTaken;
  }
  // No error is in two rows or also sets a kind above, so order does not matter:
  // ERROR_SHARING_VIOLATION sets only the kind, ERROR_DISK_FULL only the code. An error found
  // nowhere leaves the fault at its defaults.
  for (const WindowsNumber& row : kWindowsNumbers) {
    if (row.error == error) fault.code = row.code;
  }
  return textfile::NumberFor(call, fault);
}

std::string WindowsErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in `text`, hence the cast and the
  // `LocalFree` below. Inserts such as %1 stay unexpanded, as there are no arguments for them.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "system error " + std::to_string(error);
  std::string words = Utf8FromWide(std::wstring_view(text, length));
  LocalFree(text);
  // Line breaks become spaces first, so the trimming loop can reach the full stop: "Access is
  // denied.\r\n" ends as "Access is denied".
  for (char& byte : words) {
    if (byte == '\r' || byte == '\n') byte = ' ';
  }
  while (!words.empty() && (words.back() == ' ' || words.back() == '.')) words.pop_back();
  return words;
}

DWORD WindowsErrorFor(textfile::Refusal refusal) {
  return refusal == textfile::Refusal::kNameTaken ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
}

// `RaiseNotRegular` uses this for the words only; its number comes straight from `what`.
DWORD WindowsErrorFor(textfile::Special what) {
  return what == textfile::Special::kDirectory ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED;
}

}  // namespace platform
