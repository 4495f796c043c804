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
/// write it. Only regular files are ever opened: a directory or a device under the name is a
/// fault. A handle is an index into the table of open files. Records are read from a
/// read-ahead of 64 KiB per file. Every fault carries the system's own words for the line on
/// standard error.
class Win32HostFile : public textfile::HostFile {
 public:
  std::string ProtectedWords() const override;
  textfile::HostResult<textfile::Entry> Look(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> OpenExisting(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> Create(std::string_view name) override;
  textfile::HostResult<> Unlink(std::string_view name) override;
  textfile::HostResult<bool> SameFile(std::string_view name, std::string_view other) override;
  textfile::HostResult<> Rename(std::string_view from, std::string_view to) override;
  textfile::HostResult<> SyncDirectory(std::string_view name) override;
  textfile::HostResult<bool> ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                        textfile::Record& record) override;
  textfile::HostResult<> WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                     const textfile::Record& record) override;
  textfile::HostResult<> Sync(textfile::HostHandle handle) override;
  textfile::HostResult<> Close(textfile::HostHandle handle) override;
  void Drop(textfile::HostHandle handle) noexcept override;

 private:
  struct OpenFile {
    HANDLE file = INVALID_HANDLE_VALUE;  // INVALID_HANDLE_VALUE marks a free entry
    ReadAhead ahead;
  };

  struct Identity {
    DWORD volume = 0;
    ULONGLONG index = 0;
    bool operator==(const Identity&) const = default;
  };

  textfile::HostResult<std::optional<Identity>> IdentityOf(std::string_view name);
  static bool MayWrite(std::string_view name);
  textfile::HostHandle Keep(HANDLE file);
  const OpenFile* Find(textfile::HostHandle handle) const;
  OpenFile* Find(textfile::HostHandle handle);
  HANDLE Of(textfile::HostHandle handle) const;
  void Forget(textfile::HostHandle handle);

  std::vector<OpenFile> open_;  // by handle value
};

}  // namespace platform
