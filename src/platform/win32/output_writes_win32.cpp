// Windows has no signals to interrupt a write and no poll for room in a pipe: a write to a pipe
// nobody reads blocks in WriteFile for good. So each output made ready (standard output and
// error) is written by a thread of its own, and the program waits for it a slice at a time:
// once an end is requested (the window closed), a write that has not finished within a slice
// is given up, and so is the output from then on. The thread stays blocked in its write until
// the process ends. Any other output, and one whose thread or events cannot be had, is written
// directly, a slice at a time, and given up between two slices, as a console is written.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "errortrap/end_request.h"
#include "platform/output_writes.h"
#include "platform/win32/host_errors_win32.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace {

constexpr std::size_t kSlice = 4096;
constexpr DWORD kSliceMs = 50;
constexpr DWORD kGivenUp = ~DWORD{0};  // a write that failed for no error of the system's

// The system's error of the last write that failed; `kGivenUp` when it was given up.
std::atomic<DWORD> last_failure{kGivenUp};

bool Failed(DWORD error) {
  last_failure.store(error);
  return false;
}

// Writes what it is given until all is written or the output fails; the system's error, or
// ERROR_SUCCESS when all was written.
DWORD WriteDirectly(HANDLE output, const char* bytes, std::size_t length) {
  while (length > 0) {
    DWORD put = 0;
    auto slice = static_cast<DWORD>(std::min(length, kSlice));
    if (WriteFile(output, bytes, slice, &put, nullptr) == 0) return GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    bytes += put;
    length -= put;
  }
  return ERROR_SUCCESS;
}

// The system's handle under the C library's descriptor, which the library gives as an integer.
HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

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
    if (errortrap::EndRequested()) return Failed(kGivenUp);
    std::size_t slice = std::min(rest.size(), kSlice);
    if (slice < rest.size() && IS_HIGH_SURROGATE(rest[slice - 1])) --slice;
    DWORD put = 0;
    if (WriteConsoleW(console, rest.data(), static_cast<DWORD>(slice), &put, nullptr) == 0) {
      return Failed(GetLastError());
    }
    if (put == 0) return Failed(ERROR_WRITE_FAULT);
    rest.remove_prefix(put);
  }
  return true;
}

// One output's writer thread and the one write it is given at a time. The bytes are its own
// copy: a write given up still holds them while its thread stays blocked.
struct Writer {
  HANDLE output = nullptr;
  HANDLE asked = nullptr;  // a write is waiting for the thread
  HANDLE done = nullptr;   // the thread finished the write it was given
  std::mutex lock;
  std::string bytes;
  DWORD error = ERROR_SUCCESS;  // of the write last finished

  ~Writer() {
    if (asked != nullptr) CloseHandle(asked);
    if (done != nullptr) CloseHandle(done);
  }
};

// The thread holds its own copy of the writer for as long as this runs.
void WriteOnRequest(const std::shared_ptr<Writer>& writer) {
  while (WaitForSingleObject(writer->asked, INFINITE) == WAIT_OBJECT_0) {
    std::string bytes;
    {
      std::lock_guard<std::mutex> hold(writer->lock);
      bytes.swap(writer->bytes);
    }
    DWORD error = WriteDirectly(writer->output, bytes.data(), bytes.size());
    {
      std::lock_guard<std::mutex> hold(writer->lock);
      writer->error = error;
    }
    SetEvent(writer->done);
  }
}

// The outputs made ready, each with its writer once it has written, and why it was given up; only
// the program's thread asks for them. A handle made ready again is another output (a handle closed
// and handed out again), which starts afresh.
struct Outputs {
  struct Entry {
    HANDLE output = nullptr;
    bool started = false;            // its first write was asked for
    std::shared_ptr<Writer> writer;  // none: written directly
    DWORD failure = ERROR_SUCCESS;   // why it was given up; ERROR_SUCCESS while it was not
  };
  std::vector<Entry> entries;

  Entry* Find(HANDLE output) {
    for (Entry& entry : entries) {
      if (entry.output == output) return &entry;
    }
    return nullptr;
  }

  void Prepare(HANDLE output) {
    Entry fresh;
    fresh.output = output;
    if (Entry* entry = Find(output)) {
      *entry = fresh;
    } else {
      entries.push_back(fresh);
    }
  }

  static std::shared_ptr<Writer> StartWriter(HANDLE output) {
    auto writer = std::make_shared<Writer>();
    writer->output = output;
    writer->asked = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    writer->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (writer->asked == nullptr || writer->done == nullptr) return nullptr;
    try {
      std::thread(WriteOnRequest, writer).detach();
    } catch (const std::system_error&) {
      return nullptr;
    }
    return writer;
  }
};

Outputs& TheOutputs() {
  static Outputs outputs;
  return outputs;
}

// Hands the bytes to the writer and waits for it: the system's error once it failed,
// `kGivenUp` when an end is requested and the write does not finish within a slice, else
// ERROR_SUCCESS.
DWORD WriteThrough(Writer& writer, const char* bytes, std::size_t length) {
  {
    std::lock_guard<std::mutex> hold(writer.lock);
    writer.bytes.assign(bytes, length);
  }
  ResetEvent(writer.done);
  SetEvent(writer.asked);
  for (;;) {
    DWORD waited = WaitForSingleObject(writer.done, kSliceMs);
    if (waited == WAIT_OBJECT_0) {
      std::lock_guard<std::mutex> hold(writer.lock);
      return writer.error;
    }
    if (waited == WAIT_FAILED) return GetLastError();
    if (errortrap::EndRequested()) return kGivenUp;
  }
}

}  // namespace

// An output's writer is started by its first write, which waits for it: a thread started
// here and still starting when a short run (--version) ends would be cut off half made.
void PrepareOutput(int fd) {
  HANDLE output = HandleOf(fd);
  if (output != INVALID_HANDLE_VALUE) TheOutputs().Prepare(output);
}

WriteFailure LastWriteFailure() {
  DWORD error = last_failure.load();
  if (error == kGivenUp) return {WriteFailure::Kind::kGivenUp, ""};
  if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) {
    return {WriteFailure::Kind::kReaderGone, ""};
  }
  return {WriteFailure::Kind::kRefused, WindowsErrorText(error)};
}

bool WriteOutput(int fd, const char* bytes, std::size_t length) {
  HANDLE output = HandleOf(fd);
  if (output == INVALID_HANDLE_VALUE) return Failed(ERROR_INVALID_HANDLE);
  Outputs::Entry* entry = TheOutputs().Find(output);
  if (entry != nullptr && entry->failure != ERROR_SUCCESS) return Failed(entry->failure);
  if (length == 0) return true;
  if (entry != nullptr && !entry->started) {
    entry->started = true;
    entry->writer = Outputs::StartWriter(output);
  }
  DWORD error = ERROR_SUCCESS;
  if (entry != nullptr && entry->writer) {
    error = WriteThrough(*entry->writer, bytes, length);
  } else {
    while (length > 0 && error == ERROR_SUCCESS) {
      if (errortrap::EndRequested()) {
        error = kGivenUp;
        break;
      }
      std::size_t slice = std::min(length, kSlice);
      error = WriteDirectly(output, bytes, slice);
      bytes += slice;
      length -= slice;
    }
  }
  if (error == ERROR_SUCCESS) return true;
  if (entry != nullptr) entry->failure = error;
  return Failed(error);
}

bool WriteText(int fd, std::string_view text) {
  HANDLE output = HandleOf(fd);
  DWORD mode = 0;
  if (output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0) {
    return WriteToConsole(output, text);
  }
  return WriteOutput(fd, text.data(), text.size());
}

}  // namespace platform
