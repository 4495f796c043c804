#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "errortrap/error_code.h"
#include "textfile/host_file.h"

namespace platform {

/// The program's number for a Windows call that failed with `error` (`GetLastError`): no such
/// file 53; disk full 61; a write-protected disk 70; a refusal by permission (or a file another
/// process holds) 70 when the call changes the disk and 57 when it only reads; drive not ready
/// 71; a bad name 64; anything else 72. A create that loses the name to another process is 58;
/// one refused otherwise, but for a drive fault, a refusal or a bad name, is 67.
errortrap::ErrorCode FromWindowsError(textfile::HostCall call, DWORD error);

/// The system's own words for `error`, as UTF-8 on one line.
std::string WindowsErrorText(DWORD error);

/// The host's file services on the Windows calls, in the current directory, names exactly as
/// given (code page 437 bytes turned into UTF-16 for the wide-character calls). A file is
/// protected against writing when it has the read-only attribute. Only regular files are ever
/// opened: a directory under the name raises 64, a device 68. A handle is an index into the
/// table of open files. Every failure carries the system's own words for the line on standard
/// error.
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

 private:
  struct OpenFile {
    HANDLE file = INVALID_HANDLE_VALUE;  // INVALID_HANDLE_VALUE marks a free entry
    std::string name;
  };

  /// Raises the program's number for `error` with the system's own words for it.
  [[noreturn]] void Raise(textfile::HostCall call, DWORD error, std::string_view name,
                          std::string_view to = {});
  textfile::HostHandle Keep(HANDLE file, std::string_view name);
  const OpenFile* Find(textfile::HostHandle handle) const;
  HANDLE Of(textfile::HostHandle handle) const;
  std::string NameOf(textfile::HostHandle handle) const;
  void Forget(textfile::HostHandle handle);

  std::vector<OpenFile> open_;  // by handle value
};

}  // namespace platform
