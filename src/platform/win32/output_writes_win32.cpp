// Windows has no signals to interrupt a write and no poll for room in a pipe, so the output is
// written a slice at a time and given up at the first slice after an end was requested (the
// window closed): a pipe nobody reads then holds the end for one slice at most.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "errortrap/end_request.h"
#include "platform/output_writes.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace {

constexpr std::size_t kSlice = 4096;

// Text for a console: its characters, each line ending in CR LF, in slices that never part a
// surrogate pair.
bool WriteToConsole(HANDLE console, std::string_view text) {
  std::wstring wide;
  for (wchar_t unit : WideFromUtf8(text)) {
    if (unit == L'\n') wide += L'\r';
    wide += unit;
  }
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    if (errortrap::EndRequested()) return false;
    std::size_t slice = std::min(rest.size(), kSlice);
    if (slice < rest.size() && IS_HIGH_SURROGATE(rest[slice - 1])) --slice;
    DWORD put = 0;
    if (WriteConsoleW(console, rest.data(), static_cast<DWORD>(slice), &put, nullptr) == 0 ||
        put == 0) {
      return false;
    }
    rest.remove_prefix(put);
  }
  return true;
}

}  // namespace

bool WriteOutput(int fd, const char* bytes, std::size_t length) {
  auto output = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (output == INVALID_HANDLE_VALUE) return false;
  while (length > 0) {
    if (errortrap::EndRequested()) return false;
    DWORD put = 0;
    auto slice = static_cast<DWORD>(std::min(length, kSlice));
    if (WriteFile(output, bytes, slice, &put, nullptr) == 0 || put == 0) return false;
    bytes += put;
    length -= put;
  }
  return true;
}

bool WriteText(int fd, std::string_view text) {
  auto output = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  if (output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0) {
    return WriteToConsole(output, text);
  }
  return WriteOutput(fd, text.data(), text.size());
}

}  // namespace platform
