#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_ahead.h"
#include "textfile/host_file.h"

namespace platform {

/// The host's file services on the Windows calls, in the current directory, names exactly as
/// given (UTF-8, turned into UTF-16 for the wide-character calls). A file is
/// protected against writing when it has the read-only attribute or the running user may not
/// write it. Only regular files are ever opened: a directory under the name raises 64, a
/// device 68. A handle is an index into the
/// table of open files. Records are read from a read-ahead of 64 KiB per file. Every failure
/// carries the system's own words for the line on standard error.
class Win32HostFile : public textfile::HostFile {
 public:
  std::string ReasonFor(textfile::Refusal refusal) const override;
  textfile::Entry Look(std::string_view name) override;
  textfile::HostHandle OpenExisting(std::string_view name) override;
  textfile::HostHandle Create(std::string_view name) override;
  void Unlink(std::string_view name) override;
  bool SameFile(std::string_view name, std::string_view other) override;
  void Rename(std::string_view from, std::string_view to) override;
  void SyncDirectory(std::string_view name) override;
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
    ReadAhead ahead;
  };

  struct Identity {
    DWORD volume = 0;
    ULONGLONG index = 0;
    bool operator==(const Identity&) const = default;
  };

  std::optional<Identity> IdentityOf(std::string_view name);
  static bool MayWrite(std::string_view name);
  /// Raises the program's number for `error` with the system's own words for it.
  [[noreturn]] void Raise(textfile::HostCall call, DWORD error, std::string_view name,
                          std::string_view to = {});
  /// Raises the refusal of a name that is no regular file, in the system's words.
  [[noreturn]] static void RaiseNotRegular(textfile::HostCall call, textfile::Special what,
                                           std::string_view name);
  textfile::HostHandle Keep(HANDLE file, std::string_view name);
  const OpenFile* Find(textfile::HostHandle handle) const;
  OpenFile* Find(textfile::HostHandle handle);
  HANDLE Of(textfile::HostHandle handle) const;
  std::string NameOf(textfile::HostHandle handle) const;
  void Forget(textfile::HostHandle handle);

  std::vector<OpenFile> open_;  // by handle value
};

}  // namespace platform
