// Windows has no signals to interrupt a write and no poll for room in a pipe, so the output is
// written a slice at a time and given up at the first slice after an end was requested (the
// window closed): a pipe nobody reads then holds the end for one slice at most.
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "errortrap/end_request.h"
#include "platform/output_writes.h"

namespace platform {
namespace {

constexpr std::size_t kSlice = 4096;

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

}  // namespace platform
