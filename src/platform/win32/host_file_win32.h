#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "errortrap/error_code.h"
#include "textfile/host_file.h"

namespace platform {

/// The program's number for a Windows call that failed with `error` (`GetLastError`): no such
/// file 53, disk full 61, write-protected disk or access denied 70, drive not ready 71, a bad
/// name 64, anything else 72. A create refused for any reason but a drive fault is 67, as
/// everywhere.
errortrap::ErrorCode FromWindowsError(textfile::HostCall call, DWORD error);

/// The system's own words for `error`, as UTF-8 on one line.
std::string WindowsErrorText(DWORD error);

/// The host's file services on the Windows calls, in the current directory, names exactly as
/// given (code page 437 bytes turned into UTF-16 for the wide-character calls). A file is
/// protected against writing when it has the read-only attribute. Only regular files are ever
/// opened: a directory under the name raises 64, a device 68. A handle is an index into the
/// table of open files.
class Win32HostFile : public textfile::HostFile {
 public:
  textfile::Entry Look(std::string_view name) override;
  textfile::HostHandle OpenExisting(std::string_view name) override;
  textfile::HostHandle Create(std::string_view name) override;
  void Unlink(std::string_view name) override;
  void Rename(std::string_view from, std::string_view to) override;
  bool ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                  textfile::Record& record) override;
  void WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                   const textfile::Record& record) override;
  void Sync(textfile::HostHandle handle) override;
  void Close(textfile::HostHandle handle) override;
  void Drop(textfile::HostHandle handle) noexcept override;

  /// What the system said of the last failure it reported, for the line on standard error.
  const std::string& LastReason() const { return last_reason_; }

 private:
  /// Keeps the system's words and raises the program's number for them.
  [[noreturn]] void Raise(textfile::HostCall call, DWORD error);
  textfile::HostHandle Keep(HANDLE file);
  HANDLE Of(textfile::HostHandle handle) const;

  std::vector<HANDLE> open_;  // by handle value; INVALID_HANDLE_VALUE marks a free entry
  std::string last_reason_;
};

}  // namespace platform
